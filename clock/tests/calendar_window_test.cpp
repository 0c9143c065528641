// The calendar window beside a running clock on the test display: opened
// from the menu, its month and day list read from a real "Task.dat", and
// the reminder editor opened for the day chosen.

#include "clock/calendar_window.h"
#include "clock/remind/remind_editor.h"
#include "clock/tests/dialog_driver.h"
#include "clock/tests/program_run.h"
#include "core/remind/task_store.h"

#include <ctime>

using namespace kivo::test;

namespace {

// The date in the local time zone, which is what a user would call today.
kivo::LocalDate Today() {
  const time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return kivo::LocalDate::FromTm(tm);
}

// Destroy on a top-level window only marks it and deletes it later, so a closed calendar can still
// be in the toolkit's list. Those are left out.
std::vector<KivoCalendarWindow*> CalendarWindows() {
  std::vector<KivoCalendarWindow*> out;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* c = dynamic_cast<KivoCalendarWindow*>(w); c && !c->IsBeingDeleted()) out.push_back(c);
  return out;
}

// A failed ASSERT leaves only this helper: the test is marked as failed, but the caller goes on
// with its next line.
void Press(wxWindow* top, const char* name) {
  wxWindow* button = Find<wxWindow>(top, name);
  ASSERT_NE(button, nullptr) << name;
  Click(button);
}

// A mouse event at the middle of the day's cell, as the toolkit sends it.
void ClickDay(KivoMonthGrid* grid, const kivo::LocalDate& day, wxEventType type) {
  // The index is -1 for a day outside the grid shown, so callers must first bring up a month whose
  // grid holds the day.
  const int i = grid->Grid().IndexOf(day);
  ASSERT_GE(i, 0);
  wxMouseEvent e(type);
  const wxPoint at = grid->CellRect(i).GetPosition() + grid->CellRect(i).GetSize() / 2;
  e.SetPosition(at);
  e.m_x = at.x;
  e.m_y = at.y;
  e.SetEventObject(grid);
  grid->ProcessWindowEvent(e);
}

// One string for each row, the first two columns joined by a space, such as "18:00 平安夜".
std::vector<std::string> ListText(wxListCtrl* list) {
  std::vector<std::string> out;
  for (long i = 0; i < list->GetItemCount(); ++i)
    out.push_back(list->GetItemText(i, 0).utf8_string() + " " + list->GetItemText(i, 1).utf8_string());
  return out;
}

// Starts the clock for each test and removes the calendar windows before the base fixture takes
// the clock down. The short pump lets the pending deletes run while the frame, their parent, still
// exists.
class CalendarWindowTest : public ClockFixture {
 protected:
  void SetUp() override {
    ClockFixture::SetUp();
    StartClock();
  }
  void TearDown() override {
    for (KivoCalendarWindow* w : CalendarWindows()) w->Destroy();
    Pump(50);
    ClockFixture::TearDown();
  }

  // Gives null unless exactly one calendar is open, so the caller's check for null catches a
  // missing window and a second one alike.
  KivoCalendarWindow* OpenFromMenu() {
    Command(ClockCommand::Calendar);
    PumpUntil([] { return !CalendarWindows().empty() && CalendarWindows().front()->IsShownOnScreen(); });
    const auto windows = CalendarWindows();
    return windows.size() == 1 ? windows.front() : nullptr;
  }
};

}  // namespace

TEST_F(CalendarWindowTest, TheMenuItemOpensOneWindowOnTodaysMonth) {
  // Positions count from 0, so this is the menu's seventh entry.
  EXPECT_EQ(frame->Menu().Items().FindItemByPosition(6), frame->Menu().Item(ClockCommand::Calendar));
  KivoCalendarWindow* c = OpenFromMenu();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetTitle(), wxString::FromUTF8("日历"));
  EXPECT_EQ(c->GetParent(), frame);
  const kivo::LocalDate today = Today();
  EXPECT_EQ(c->Grid()->Selected(), today);
  EXPECT_EQ(c->Title(), wxString::Format(wxString::FromUTF8("%d年%d月"), today.year, today.month));
  const kivo::MonthGrid& grid = c->Grid()->Grid();
  const int i = grid.IndexOf(today);
  ASSERT_GE(i, 0);
  EXPECT_TRUE(grid.cells[i].today);
  // The grid also holds days of the neighbouring months, and none of those may carry the mark for
  // today.
  EXPECT_EQ(std::count_if(grid.cells.begin(), grid.cells.end(), [](const auto& cell) { return cell.today; }),
            1);

  // Navigation and back to today.
  Press(c, "ID_BUTTON_NEXT_YEAR");
  Press(c, "ID_BUTTON_PREV_MONTH");
  // A year forward and a month back make 12 - 1 = 11 months. That far away the grid has no cell
  // for today, hence the -1 below.
  const kivo::LocalDate moved = kivo::ShiftMonths(today, 11);
  EXPECT_EQ(c->Title(), wxString::Format(wxString::FromUTF8("%d年%d月"), moved.year, moved.month));
  EXPECT_EQ(c->Grid()->Grid().IndexOf(today), -1);
  Press(c, "ID_BUTTON_TODAY");
  EXPECT_EQ(c->Grid()->Selected(), today);

  // Asked again, the menu shows and raises the same window.
  c->Hide();
  Command(ClockCommand::Calendar);
  Pump(100);
  // Compares pointers: the hidden window itself must come back, not a new one in its place.
  EXPECT_EQ(CalendarWindows(), std::vector<KivoCalendarWindow*>{c});
  EXPECT_TRUE(c->IsShown());
}

// Weekdays count from Sunday as 0, so Monday is 1 for the Chinese locale and Sunday is 0 for the
// American one.
TEST_F(CalendarWindowTest, TheWeekStartsAsTheUsersTimeLocaleHasIt) {
  const struct {
    const char* locale;
    int first;
  } rows[] = {{"zh_CN.UTF-8", 1}, {"en_US.UTF-8", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.locale);
    // Must be set before the window is built, and each pass builds a window of its own under its
    // own locale.
    ScopedEnv time("LC_TIME", r.locale);
    auto* c = new KivoCalendarWindow(frame, frame->Host());
    EXPECT_EQ(c->Grid()->Grid().firstWeekday, r.first);
    // The first cell's date is checked as well, since the stored weekday could be right with the
    // days laid out differently.
    EXPECT_EQ(c->Grid()->Grid().cells[0].date.Weekday(), r.first);
    c->Destroy();
    Pump(20);
  }
}

// The rows are stored before the calendar opens. Between them they cover single dates, a weekly
// day and a repeat every seven days, so each chosen day shows which rules apply to it.
TEST_F(CalendarWindowTest, TheMonthAndTheDayListComeFromTheReminderFile) {
  TaskStore store;
  for (const TaskRecord& r :
       {Row(2, "", "09:30", 10, 0, wxString::FromUTF8("周会")),  // Mondays
        Row(0, "2026-12-24", "18:00", 0, 0, wxString::FromUTF8("平安夜")),
        Row(0, "2026-11-03", "07:00", 0, 0, wxString::FromUTF8("已过期")),
        Row(1, "2026-12-01", "8:05", 7, 0, wxString::FromUTF8("浇花")),  // Tuesdays from then
        Row(1, "2026-12-01", "12:00", 7, 1, wxS("\"/usr/bin/backup\" --all"))})
    ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
  KivoCalendarWindow* c = OpenFromMenu();
  ASSERT_NE(c, nullptr);
  c->Select({2026, 12, 24});
  EXPECT_EQ(ListText(c->DayList()), (std::vector<std::string>{"18:00 平安夜"}));
  // December 22 is 21 days after December 1, three full periods, so both seven-day rows fall on
  // it. "8:05" is listed as "08:05", and the row that holds a command gets "运行" in front.
  c->Select({2026, 12, 22});
  EXPECT_EQ(ListText(c->DayList()),
            (std::vector<std::string>{"08:05 浇花", "12:00 运行\"/usr/bin/backup\" --all"}));
  // November 3 is a Tuesday too, but the seven-day rows only begin on December 1, so the day lists
  // just its own reminder.
  c->Select({2026, 11, 3});
  EXPECT_EQ(ListText(c->DayList()), (std::vector<std::string>{"07:00 已过期"}));
  const kivo::MonthGrid& g = c->Grid()->Grid();
  // Looks only at the grid now shown, November's. December 1 can be asked for because it shares a
  // week with November 30.
  const auto due = [&](const kivo::LocalDate& d) { return g.cells[g.IndexOf(d)].due; };
  EXPECT_TRUE(due({2026, 11, 3}));
  EXPECT_TRUE(due({2026, 11, 30})) << "a Monday";
  EXPECT_FALSE(due({2026, 11, 4}));
  EXPECT_FALSE(due({2026, 11, 24})) << "a Tuesday before the first day";
  EXPECT_TRUE(due({2026, 12, 1}));

  // A click on another day selects it and lists its reminders, also in the
  // next month's days at the end of the grid.
  ClickDay(c->Grid(), {2026, 12, 8}, wxEVT_LEFT_DOWN);
  // November was on show until the click, so choosing a December day also turned the page, as the
  // title confirms.
  EXPECT_EQ(c->Grid()->Selected(), (kivo::LocalDate{2026, 12, 8}));
  EXPECT_EQ(c->Title(), wxString::FromUTF8("2026年12月"));
  // December 8 is one period after December 1, so both seven-day rows are due again.
  EXPECT_EQ(ListText(c->DayList()).size(), 2u);
  ClickDay(c->Grid(), {2027, 1, 4}, wxEVT_LEFT_DOWN);
  EXPECT_EQ(c->Title(), wxString::FromUTF8("2027年1月"));
  // January 4, 2027 is a Monday, so only the weekly meeting is left.
  EXPECT_EQ(ListText(c->DayList()), (std::vector<std::string>{"09:30 周会"}));

  // The arrow keys move the selection, across months too.
  const auto key = [&](int code) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    Send(c->Grid(), e);
  };
  // Up goes back a week, from January 4 to December 28, and Left one more day to the 27th. Down
  // and Right then undo both steps.
  key(WXK_UP);
  key(WXK_LEFT);
  EXPECT_EQ(c->Grid()->Selected(), (kivo::LocalDate{2026, 12, 27}));
  EXPECT_EQ(c->Title(), wxString::FromUTF8("2026年12月"));
  key(WXK_DOWN);
  key(WXK_RIGHT);
  EXPECT_EQ(c->Grid()->Selected(), (kivo::LocalDate{2027, 1, 4}));
}

TEST_F(CalendarWindowTest, ADoubleClickedDayOrAddOpensTheEditorOnThatDay) {
  KivoCalendarWindow* c = OpenFromMenu();
  ASSERT_NE(c, nullptr);
  c->Select({2027, 2, 1});
  int editors = 0;
  kivo::ReminderForm seen;
  wxString title;
  // Stands in for running the editor as a modal dialog, which would wait for a user. The form is
  // read before anything is typed, so it holds the values the editor opened with. OK is then
  // pressed, and its return code goes back to the calendar.
  c->runEditor = [&](KivoSetRemind& e) {
    ++editors;
    seen = e.ReadForm();
    title = e.GetTitle();
    Find<wxTextCtrl>(&e, "ID_TEXTCTRL3")->ChangeValue(wxString::FromUTF8("交房租"));
    Press(&e, "wxID_OK");
    return e.GetReturnCode();
  };
  // February 1 is selected at this point, so a 14 in the form can only come from the cell that was
  // clicked.
  ClickDay(c->Grid(), {2027, 2, 14}, wxEVT_LEFT_DCLICK);
  ASSERT_EQ(editors, 1);
  EXPECT_EQ(title, wxString::FromUTF8("添加提醒"));
  EXPECT_EQ(seen.page, 0);
  // The chosen day must be preset in the single date, the start date, the day of the month and the
  // yearly date, whichever kind of reminder the user then picks.
  EXPECT_EQ(std::tie(seen.year, seen.month, seen.day), std::make_tuple(2027, 2, 14));
  EXPECT_EQ(std::tie(seen.startYear, seen.startMonth, seen.startDay), std::make_tuple(2027, 2, 14));
  EXPECT_EQ(seen.monthDay, 14);
  EXPECT_EQ(std::tie(seen.yearMonth, seen.yearDay), std::make_tuple(2, 14));

  // Saved: the day carries its mark and lists it.
  TaskStore store;
  std::vector<TaskRecord> rows;
  // Read through a store of the test's own, so this checks what was saved and not what the window
  // remembers.
  ASSERT_TRUE(store.SelectAllById(rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].taskDate, "2027-02-14");
  EXPECT_EQ(c->Grid()->Selected(), (kivo::LocalDate{2027, 2, 14}));
  EXPECT_TRUE(c->Grid()->Grid().cells[c->Grid()->Grid().IndexOf({2027, 2, 14})].due);
  ASSERT_EQ(c->DayReminders().size(), 1u);
  EXPECT_EQ(c->DayReminders()[0].row.taskContent, wxString::FromUTF8("交房租"));

  // "添加提醒..." opens it on the selected day.
  c->Select({2027, 3, 31});
  Press(c, "ID_BUTTON_ADD");
  ASSERT_EQ(editors, 2);
  EXPECT_EQ(std::tie(seen.year, seen.month, seen.day), std::make_tuple(2027, 3, 31));
  // The hook still presses OK, so this second editor has saved a reminder on March 31 as well.
  ASSERT_EQ(c->DayReminders().size(), 1u);

  // Enter on the selected day does what a double-click does.
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  Send(c->Grid(), enter);
  ASSERT_EQ(editors, 3);
  EXPECT_EQ(std::tie(seen.year, seen.month, seen.day), std::make_tuple(2027, 3, 31));

  // A double-clicked reminder of the list opens it to be changed.
  c->runEditor = [&](KivoSetRemind& e) {
    // This hook cancels and changes nothing; only the title is needed, which tells changing a
    // reminder from adding one.
    ++editors;
    title = e.GetTitle();
    return wxID_CANCEL;
  };
  wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, c->DayList()->GetId());
  // Row 0 of the day's list, the first reminder saved on March 31.
  activated.m_itemIndex = 0;
  activated.SetEventObject(c->DayList());
  c->DayList()->ProcessWindowEvent(activated);
  EXPECT_EQ(editors, 4);
  EXPECT_EQ(title, wxString::FromUTF8("修改提醒"));
}
