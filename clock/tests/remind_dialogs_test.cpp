// The reminder manager and editor, opened for real on the test display
// beside a running clock window, driven through their controls' events.

#include "clock/remind/remind_editor.h"
#include "clock/remind/remind_manager.h"
#include "clock_fixture.h"
#include "core/prompts.h"
#include "core/remind/task_store.h"
#include "core/text.h"

#include <wx/msgdlg.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/datectrl.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <filesystem>

using namespace kivo::test;

namespace {

// Takes the place of the message boxes and choosers, so that a handler asking the user something
// returns at once and no modal box holds up the run. A test queues answers and files beforehand
// and reads the recorded texts afterwards. An empty queue acts like a user who backs out: No to a
// question, a cancelled file chooser.
class ScriptedPrompts : public kivo::Prompts {
 public:
  void Message(const wxString& text, const wxString& caption) override {
    messages.push_back(text);
    captions.push_back(caption);
  }
  bool AskYesNo(const wxString& text, const wxString& caption) override {
    // The text of a question joins the plain messages, while its caption goes to questions alone.
    // So messages.back() is the latest text of either kind, and questions.size() counts just the
    // questions.
    messages.push_back(text);
    questions.push_back(caption);
    // The front is read before it is popped, and each question uses up one answer: with a single
    // true queued, the first question gets Yes and the second No.
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  bool ChooseFile(const wxString&, const wxString&, wxString& path) override {
    // A cancelled choice returns false and leaves path as it was, which lets a test see that the
    // caller keeps its old value.
    if (files.empty()) return false;
    path = files.front();
    files.pop_front();
    return true;
  }
  bool ChooseFont(const SkinFont&, SkinFont&) override { return false; }
  bool ChooseColour(const kivo::Rgba&, kivo::Rgba&) override { return false; }
  std::vector<wxString> messages, captions;
  std::vector<wxString> questions;  // their captions
  std::deque<bool> answers;         // No when none is left
  std::deque<wxString> files;
};

// Searches below top only, so several open editors with the same control names do not get in each
// other's way. The result is null when the name is missing or the control has another type; the
// helpers below use it without a check, so name and type must both match.
template <typename T>
T* Find(wxWindow* top, const char* name) {
  return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), top));
}

// Runs the button's handler on the spot: when this returns, the handler has finished, including an
// editor it ran through runEditor. It also reaches the handler of a disabled button, which a real
// click would not. A failed ASSERT_NE leaves only this helper; the calling test goes on.
void Press(wxWindow* top, const char* name) {
  wxWindow* w = wxWindow::FindWindowByName(name, top);
  ASSERT_NE(w, nullptr) << name;
  // A button event is a command event and climbs to the parent windows, so a handler bound on the
  // dialog by control ID receives it too.
  wxCommandEvent e(wxEVT_BUTTON, w->GetId());
  e.SetEventObject(w);
  w->ProcessWindowEvent(e);
}

// Only the press is sent. A mouse event does not climb to the parents as a command event does, so
// it has to be given to the very window whose handler is wanted.
void Click(wxWindow* w) {
  wxMouseEvent e(wxEVT_LEFT_DOWN);
  e.SetEventObject(w);
  e.SetId(w->GetId());
  w->ProcessWindowEvent(e);
}

void Spin(wxWindow* top, bool up) {
  auto* s = Find<wxSpinButton>(top, "ID_SPINBUTTON_REGULATE");
  // The direction lies in the event type alone; the position in the event stays 0 and the spin
  // button's own value is not moved.
  wxSpinEvent e(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, s->GetId());
  e.SetEventObject(s);
  s->ProcessWindowEvent(e);
}

void Tick(wxWindow* top, const char* name, bool on) {
  auto* c = Find<wxCheckBox>(top, name);
  // SetValue changes the box without sending an event, so the event follows by hand. The value
  // comes first, so a handler finds the same state in the control and in the event.
  c->SetValue(on);
  wxCommandEvent e(wxEVT_CHECKBOX, c->GetId());
  e.SetEventObject(c);
  e.SetInt(on);
  c->ProcessWindowEvent(e);
}

void MoveSlider(wxWindow* top, int value) {
  auto* s = Find<wxSlider>(top, "ID_SLIDER_TASKTYPE");
  s->SetValue(value);
  // SetValue on a slider sends nothing either; the handlers run on the thumb release, which
  // carries the new value.
  wxScrollEvent e(wxEVT_SCROLL_THUMBRELEASE, s->GetId(), value, wxVERTICAL);
  e.SetEventObject(s);
  s->ProcessWindowEvent(e);
}

void Type(wxWindow* top, const char* name, const wxString& text) {
  // ChangeValue sends no text event, and the validator's filter on typed characters has no part in
  // it, so a test can put in whatever text it needs.
  Find<wxTextCtrl>(top, name)->ChangeValue(text);
}
wxString Text(wxWindow* top, const char* name) {
  return Find<wxTextCtrl>(top, name)->GetValue();
}

std::vector<TaskRecord> Rows() {
  // A store of its own on each call reads what is in the file at that moment, not what a dialog
  // still holds in memory. Rows come in order of ID, so back() is the one added last.
  TaskStore store;
  std::vector<TaskRecord> rows;
  EXPECT_TRUE(store.SelectAllById(rows)) << store.LastError();
  return rows;
}

// The columns of the manager's list, row by row.
std::vector<std::vector<wxString>> ListText(wxListCtrl* list) {
  // The result is a copy indexed by row place and then column, so [2][3] is the reminder time of
  // the third row shown. It does not follow later changes of the list.
  std::vector<std::vector<wxString>> out;
  for (long i = 0; i < list->GetItemCount(); ++i) {
    std::vector<wxString> row;
    for (int c = 0; c < list->GetColumnCount(); ++c) row.push_back(list->GetItemText(i, c));
    out.push_back(row);
  }
  return out;
}

// Gives each test a running clock window and opens the dialogs with it as parent and host. What a
// dialog saves goes into the task file, from which both the manager's list and the clock's
// schedule are filled, so the tests check a change in all three places. Editors opened directly
// are shown without a modal loop; those the manager opens are handled by the test's runEditor
// function.
class RemindDialogsTest : public ClockFixture {
 protected:
  void SetUp() override {
    ClockFixture::SetUp();
    StartClock();
  }
  void TearDown() override {
    // Destroying a top-level window only marks it for deletion once the loop is idle. Pumping here
    // lets each dialog go while the clock frame, its parent and host, still exists; the base
    // TearDown must come after.
    for (wxWindow* w : open) {
      w->Destroy();
      Pump(20);
    }
    ClockFixture::TearDown();
  }

  // An id of 0 opens the editor for a new reminder, any other id for changing that row. Since it
  // is not modal, Press on OK comes back to the test, which can then read the return code; the
  // window stays valid until TearDown destroys it.
  KivoSetRemind* Editor(int id) {
    auto* e = new KivoSetRemind(frame, id, frame->Host());
    open.push_back(e);
    e->Show();
    Pump(50);
    return e;
  }
  KivoRemindManager* Manager() {
    auto* m = new KivoRemindManager(frame, frame->Host());
    open.push_back(m);
    m->Show();
    Pump(50);
    return m;
  }

  // The schedule once a load that started after now has handed it over.
  DaySchedule ScheduleAfterReload(const std::function<bool(const DaySchedule&)>& done) {
    DaySchedule s;
    // The outcome of the wait is dropped on purpose: on a timeout the last schedule seen is
    // returned, and the caller's own checks then show how it differs.
    PumpUntil([&] {
      // The schedule is fetched anew on each pass and tested from s, so the one returned is the
      // very one that done accepted.
      s = frame->Reminders().Current();
      return done(s);
    });
    return s;
  }

  // A clock minute a few minutes ahead of now, as the editor's boxes want
  // it; far enough that the minute cannot pass during the test.
  std::tm Ahead(int minutes) {
    // Counted from the host's clock, the one the reminders go by. Date and time roll over
    // together: at 23:58, three minutes ahead is 00:01 with the next day's date and weekday.
    const time_t t = frame->Host().Now() + minutes * 60;
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
  }

  ScriptedPrompts prompts;
  // Must be declared after prompts, which it refers to: members are destroyed in reverse order, so
  // the prompts are taken out of use before the object goes.
  kivo::ScopedPrompts promptsInstalled{prompts};
  std::vector<wxWindow*> open;
};

}  // namespace

TEST_F(RemindDialogsTest, TheNewEditorStartsAtTheClocksNextWholeHourWithEveryControl) {
  KivoSetRemind* e = Editor(0);
  // The next whole hour of the clock's own time, not the machine's, at
  // creation: today, or tomorrow from 23:00 on.
  std::tm now{};
  // Adding a full hour and ignoring the minutes gives the next whole hour: 14:20 becomes 15:20, so
  // the hour box shows 15. At 23:10 it becomes 0:10 of the next day, which is why the day and
  // month boxes are compared with the same tm.
  const time_t nextHour = frame->Host().Now() + 3600;
  localtime_r(&nextHour, &now);
  EXPECT_EQ(e->GetTitle(), wxS("添加提醒"));
  EXPECT_EQ(Text(e, "ID_TEXTCTRL_HOUR"), wxString::Format("%d", now.tm_hour));
  EXPECT_EQ(Text(e, "ID_TEXTCTRL_MINUTE"), wxS("0"));
  EXPECT_EQ(Find<wxSpinCtrl>(e, "ID_SPINCTRL4")->GetValue(), now.tm_mday);
  EXPECT_EQ(Find<wxSpinCtrl>(e, "ID_SPINCTRL3")->GetValue(), now.tm_mday);
  // tm_mon counts from 0, the box from 1.
  EXPECT_EQ(Find<wxSpinCtrl>(e, "ID_SPINCTRL2")->GetValue(), now.tm_mon + 1);
  EXPECT_EQ(Find<wxSpinCtrl>(e, "ID_SPINCTRL1")->GetValue(), 1);
  EXPECT_EQ(Find<wxDatePickerCtrl>(e, "ID_DATEPICKERCTRL1")->GetValue().GetDay(), now.tm_mday);

  auto* book = Find<wxChoicebook>(e, "ID_CHOICEBOOK_DATETYPE");
  // The five first rules, then the later ones, each on the page of its
  // DateType.
  ASSERT_EQ(book->GetPageCount(), 10u);
  // A page's position is the DateType stored in the row, so this order is tied to the data already
  // in task files: moving a page would give saved reminders another rule.
  const wchar_t* pages[] = {L"指定",     L"按天",     L"按周",   L"按月", L"按年",
                            L"农历每年", L"农历每月", L"按几周", L"月末", L"按第几个"};
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(book->GetPageText(i), wxString(pages[i])) << i;
  EXPECT_EQ(book->GetSelection(), 0);

  const struct {
    const char* name;
    int min, max;
  } ranges[] = {
      {"ID_SPINCTRL1", 1, 365}, {"ID_SPINCTRL4", 1, 31}, {"ID_SPINCTRL2", 1, 12}, {"ID_SPINCTRL3", 1, 31}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Find<wxSpinCtrl>(e, r.name)->GetMin(), r.min);
    EXPECT_EQ(Find<wxSpinCtrl>(e, r.name)->GetMax(), r.max);
  }
  const char* weekdays[] = {"ID_CHECKBOX1", "ID_CHECKBOX2", "ID_CHECKBOX3", "ID_CHECKBOX4",
                            "ID_CHECKBOX5", "ID_CHECKBOX6", "ID_CHECKBOX7", "ID_CHECKBOX8"};
  for (const char* w : weekdays) EXPECT_FALSE(Find<wxCheckBox>(e, w)->GetValue()) << w;
  EXPECT_EQ(Find<wxCheckBox>(e, "ID_CHECKBOX7")->GetLabel(), wxS("星期天"));
  EXPECT_EQ(Find<wxCheckBox>(e, "ID_CHECKBOX8")->GetLabel(), wxS("工作日"));

  // The time boxes take only what can be part of a number.
  for (const char* box : {"ID_TEXTCTRL_HOUR", "ID_TEXTCTRL_MINUTE"}) {
    SCOPED_TRACE(box);
    auto* v = dynamic_cast<wxTextValidator*>(Find<wxTextCtrl>(e, box)->GetValidator());
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->HasFlag(wxFILTER_NUMERIC));
    // IsValid returns an error text, and an empty one means accepted. The filter works on
    // characters, so "-1.5" passes although it is no hour; the range is checked only when OK is
    // pressed.
    EXPECT_FALSE(v->IsValid("a").empty());
    EXPECT_TRUE(v->IsValid("-1.5").empty());
  }

  // The two positions are the values stored as taskType: 0 for a message, typed in ID_TEXTCTRL3,
  // and 1 for a program, whose path is in ID_TEXTCTRL1.
  auto* slider = Find<wxSlider>(e, "ID_SLIDER_TASKTYPE");
  EXPECT_EQ(slider->GetMin(), 0);
  EXPECT_EQ(slider->GetMax(), 1);
  EXPECT_EQ(slider->GetValue(), 0);
  EXPECT_TRUE(Find<wxTextCtrl>(e, "ID_TEXTCTRL3")->IsShown());
  EXPECT_FALSE(Find<wxTextCtrl>(e, "ID_TEXTCTRL1")->IsShown());

  wxFileDialog& files = e->FileDialog();
  EXPECT_EQ(files.GetMessage(), wxS("选择程序"));
  EXPECT_EQ(files.GetWildcard(), wxS("所有文件|*"));
  EXPECT_EQ(files.GetName(), "wxFileDialog");
  EXPECT_TRUE(files.HasFlag(wxFD_FILE_MUST_EXIST));
}

TEST_F(RemindDialogsTest, TheSpinButtonStepsTheBoxLastClicked) {
  KivoSetRemind* e = Editor(0);
  // The order of these rows matters, because the box clicked last stays the target in the rows
  // that click nothing. The first two run before any click and step the hour, the target of a new
  // editor. Each box wraps within its own range: 23:59 stepped up gives 0:59.
  const struct {
    const char* click;  // box clicked first, or none
    const char* hour;
    const char* minute;
    bool up;
    const char* hourAfter;
    const char* minuteAfter;
  } rows[] = {
      {nullptr, "23", "59", true, "0", "59"},
      {nullptr, "0", "0", false, "23", "0"},
      {"ID_TEXTCTRL_MINUTE", "7", "0", false, "7", "59"},
      {nullptr, "7", "59", true, "7", "0"},  // still the minute, and no carry into the hour
      {"ID_TEXTCTRL_HOUR", "9", "30", true, "10", "30"},
      {nullptr, "", "30", true, "1", "30"},  // nothing typed reads as 0
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.hour << ":" << r.minute << (r.up ? " up" : " down"));
    Type(e, "ID_TEXTCTRL_HOUR", r.hour);
    Type(e, "ID_TEXTCTRL_MINUTE", r.minute);
    if (r.click) Click(Find<wxTextCtrl>(e, r.click));
    Spin(e, r.up);
    EXPECT_EQ(Text(e, "ID_TEXTCTRL_HOUR"), r.hourAfter);
    EXPECT_EQ(Text(e, "ID_TEXTCTRL_MINUTE"), r.minuteAfter);
  }
  // Focus that arrives without a click leaves the target alone.
  Find<wxTextCtrl>(e, "ID_TEXTCTRL_MINUTE")->SetFocus();
  Pump(20);
  // 0 stands for the hour and 1 for the minute. The last click in the table was on the hour box,
  // so the target must still be 0 here.
  EXPECT_EQ(e->SpinTarget(), 0);
  Click(Find<wxTextCtrl>(e, "ID_TEXTCTRL_MINUTE"));
  EXPECT_EQ(e->SpinTarget(), 1);
  wxTextCtrl* minute = Find<wxTextCtrl>(e, "ID_TEXTCTRL_MINUTE");
  long from = 0, to = 0;
  minute->GetSelection(&from, &to);
  // A click also selects the whole text, so that typing replaces it. The minute box was left at
  // "30" by the last row, which makes a selection of two characters.
  EXPECT_EQ(to - from, static_cast<long>(minute->GetValue().length()));
}

TEST_F(RemindDialogsTest, WorkdayTicksMondayToFridayAndTheSliderSwapsTheContentControls) {
  KivoSetRemind* e = Editor(0);
  Tick(e, "ID_CHECKBOX8", true);
  const char* days[] = {"ID_CHECKBOX1", "ID_CHECKBOX2", "ID_CHECKBOX3", "ID_CHECKBOX4",
                        "ID_CHECKBOX5", "ID_CHECKBOX6", "ID_CHECKBOX7"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Find<wxCheckBox>(e, days[i])->GetValue(), i < 5) << days[i];
  // Clearing the workday box does not undo the tick: the five days stay as they are, so a user can
  // tick it and then adjust single days.
  Tick(e, "ID_CHECKBOX8", false);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Find<wxCheckBox>(e, days[i])->GetValue()) << days[i];

  // Moving the slider only hides controls and must not clear them; the text is looked at again
  // after the slider has gone back.
  Type(e, "ID_TEXTCTRL3", "kept while hidden");
  MoveSlider(e, 1);
  for (const char* name :
       {"ID_STATICTEXT15", "ID_TEXTCTRL1", "ID_STATICTEXT16", "ID_TEXTCTRL2", "ID_BUTTON_BROWSE"})
    EXPECT_TRUE(wxWindow::FindWindowByName(name, e)->IsShown()) << name;
  EXPECT_FALSE(Find<wxTextCtrl>(e, "ID_TEXTCTRL3")->IsShown());

  // A single file is queued: the first press takes it, the second finds the queue empty and so
  // counts as cancelled.
  prompts.files.push_back("/usr/bin/env");
  Press(e, "ID_BUTTON_BROWSE");
  EXPECT_EQ(Text(e, "ID_TEXTCTRL1"), "/usr/bin/env");
  Press(e, "ID_BUTTON_BROWSE");  // cancelled: the path stays
  EXPECT_EQ(Text(e, "ID_TEXTCTRL1"), "/usr/bin/env");

  MoveSlider(e, 0);
  EXPECT_TRUE(Find<wxTextCtrl>(e, "ID_TEXTCTRL3")->IsShown());
  EXPECT_FALSE(Find<wxTextCtrl>(e, "ID_TEXTCTRL1")->IsShown());
  EXPECT_EQ(Text(e, "ID_TEXTCTRL3"), "kept while hidden");
}

TEST_F(RemindDialogsTest, RefusedInputsKeepTheDialogOpenAndWriteNothing) {
  // Each case leaves exactly one thing wrong, so exactly one message is due. That is why the later
  // cases fill in the message text first: without it, its absence would be a second problem.
  const struct {
    const char* name;
    std::function<void(wxWindow*)> fill;
    const wchar_t* message;
    const char* focus;  // the box that gets the focus, if any
  } rows[] = {
      {"empty message", [](wxWindow*) {}, L"请输入提醒的内容。", "ID_TEXTCTRL3"},
      {"empty program",
       [](wxWindow* e) {
         Type(e, "ID_TEXTCTRL3", "m");
         MoveSlider(e, 1);
         Type(e, "ID_TEXTCTRL2", "-v");
       },
       L"请选择所要运行的程序。", "ID_TEXTCTRL1"},
      {"no weekday",
       [](wxWindow* e) {
         Type(e, "ID_TEXTCTRL3", "m");
         Find<wxChoicebook>(e, "ID_CHOICEBOOK_DATETYPE")->SetSelection(2);
       },
       L"请选择星期，否则无法提醒喔。", nullptr},
      {"hour 24",
       [](wxWindow* e) {
         Type(e, "ID_TEXTCTRL3", "m");
         Type(e, "ID_TEXTCTRL_HOUR", "24");
       },
       L"小时应在0到23之间。", "ID_TEXTCTRL_HOUR"},
      {"minute 60",
       [](wxWindow* e) {
         Type(e, "ID_TEXTCTRL3", "m");
         Type(e, "ID_TEXTCTRL_MINUTE", "60");
       },
       L"分钟应在0到59之间。", "ID_TEXTCTRL_MINUTE"},
      {"negative hour",
       [](wxWindow* e) {
         Type(e, "ID_TEXTCTRL3", "m");
         Type(e, "ID_TEXTCTRL_HOUR", "-1");
       },
       L"小时应在0到23之间。", "ID_TEXTCTRL_HOUR"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    prompts.messages.clear();
    prompts.captions.clear();
    // Each case needs a fresh editor, or it would inherit the entries of the one before. The
    // earlier editors stay open until TearDown, so controls have to be looked up below e.
    KivoSetRemind* e = Editor(0);
    r.fill(e);
    Press(e, "wxID_OK");
    Pump(50);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], wxString(r.message));
    EXPECT_TRUE(prompts.captions[0].empty()) << "the default caption";
    EXPECT_TRUE(e->IsShown());
    EXPECT_NE(e->GetReturnCode(), wxID_OK);
    if (r.focus) {
      EXPECT_EQ(wxWindow::FindFocus(), wxWindow::FindWindowByName(r.focus, e));
    }
    EXPECT_TRUE(Rows().empty());
  }
}

TEST_F(RemindDialogsTest, AOneTimeReminderInThePastIsSavedOnlyWhenTheUserSaysSo) {
  KivoSetRemind* e = Editor(0);
  Type(e, "ID_TEXTCTRL3", "过去了");
  // Today at 00:00 has always begun (from 23:00 on, the editor starts on tomorrow).
  Find<wxDatePickerCtrl>(e, "ID_DATEPICKERCTRL1")->SetValue(wxDateTime::Today());
  Type(e, "ID_TEXTCTRL_HOUR", "0");
  Type(e, "ID_TEXTCTRL_MINUTE", "0");
  // No answer is queued, so the question gets a No.
  Press(e, "wxID_OK");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.messages.back(), wxS("这个一次性提醒的时间已经过去，它不会再提醒。仍然保存吗？"));
  EXPECT_EQ(prompts.questions[0], wxS("提示："));
  EXPECT_TRUE(e->IsShown()) << "No leaves the editor open";
  EXPECT_TRUE(Rows().empty()) << "saved without a Yes";

  prompts.answers.push_back(true);
  Press(e, "wxID_OK");
  EXPECT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(e->GetReturnCode(), wxID_OK);
  ASSERT_EQ(Rows().size(), 1u);
  // The boxes held "0" and "0"; the stored time is padded to two digits each.
  EXPECT_EQ(Rows()[0].taskTime, "00:00");
}

TEST_F(RemindDialogsTest, AFailedSaveShowsSQLitesReasonAndTheDialogStays) {
  // A trigger stands for any statement failure the file can produce.
  {
    // The table is made here with the store's columns, so opening and reading work and only the
    // INSERT fails. RAISE(ABORT) makes its text SQLite's error message, which has to reach the
    // user word for word.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("Task.dat", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Task(ID integer primary key, DateType integer, TaskDate text, "
                           "TaskTime text, Every integer, TaskType integer, TaskContent text);"
                           "CREATE TRIGGER refuse BEFORE INSERT ON Task BEGIN "
                           "SELECT RAISE(ABORT, 'the disk says no'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  KivoSetRemind* e = Editor(0);
  Type(e, "ID_TEXTCTRL3", "m");
  Press(e, "wxID_OK");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], wxS("提醒未能保存：the disk says no"));
  EXPECT_TRUE(e->IsShown());
  EXPECT_NE(e->GetReturnCode(), wxID_OK);

  // A file that cannot be opened at all: the store's own message.
  std::filesystem::remove("Task.dat");
  // A folder bearing the file's name cannot be opened as a database, whatever rights the test runs
  // with. The file has to be removed first to free the name.
  std::filesystem::create_directory("Task.dat");
  prompts.messages.clear();
  // The same editor is used again: a failed save must leave it able to try once more, now with a
  // different error.
  Press(e, "wxID_OK");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].StartsWith("Could not open database: ")) << prompts.messages[0];
  EXPECT_TRUE(e->IsShown());

  // The manager and a changing editor say the same when they read.
  prompts.messages.clear();
  KivoRemindManager* m = Manager();
  EXPECT_EQ(m->List()->GetItemCount(), 0);
  // The editor has to read row 3 to fill itself and cannot. It reports that and still opens as a
  // changing editor, as the title below shows.
  KivoSetRemind* change = Editor(3);
  // (The clock's own loader may say it once more.)
  ASSERT_GE(prompts.messages.size(), 2u);
  for (const wxString& text : prompts.messages)
    EXPECT_TRUE(text.StartsWith("Could not open database: ")) << text;
  EXPECT_EQ(change->GetTitle(), wxS("修改提醒"));
}

TEST_F(RemindDialogsTest, EachRuleSavedByTheEditorListsAndLoadsBackTheSame) {
  KivoRemindManager* m = Manager();
  wxListCtrl* list = m->List();
  const std::tm at = Ahead(3);
  const wxString hour = wxString::Format("%d", at.tm_hour), minute = wxString::Format("%d", at.tm_min);
  const wxString time = wxString::Format("%.2d:%.2d", at.tm_hour, at.tm_min);

  // The meaning of every depends on dateType: 7 is an interval in days, 28 a day of the month,
  // 111110 a set of weekdays; the one-time and yearly rows store 0.
  const struct {
    const char* name;
    std::function<void(wxWindow*)> fill;
    int dateType;
    int every;
    int taskType;
    wxString content;
    wxString dateColumn;  // the rule in words; empty: the stored date, "@" stands for it
    wxString contentColumn;
  } rows[] = {
      {"on a date", [](wxWindow* e) { Type(e, "ID_TEXTCTRL3", "it's on\ntwo lines"); }, 0, 0, 0,
       "it's on\ntwo lines", "", "it's on\ntwo lines"},
      {"every 7 days",
       [](wxWindow* e) {
         Find<wxChoicebook>(e, "ID_CHOICEBOOK_DATETYPE")->SetSelection(1);
         Find<wxSpinCtrl>(e, "ID_SPINCTRL1")->SetValue(7);
         Type(e, "ID_TEXTCTRL3", "weekly-ish");
       },
       1, 7, 0, "weekly-ish", "每7天 从@起", "weekly-ish"},
      {"workdays",
       [](wxWindow* e) {
         Find<wxChoicebook>(e, "ID_CHOICEBOOK_DATETYPE")->SetSelection(2);
         // Monday to Friday are stored as a decimal number with a 1 for each chosen day: five
         // ones, then a 0 for a day not chosen. Being a number, it shows no leading zero.
         Tick(e, "ID_CHECKBOX8", true);
         Type(e, "ID_TEXTCTRL3", "work");
       },
       2, 111110, 0, "work", "每周 一 二 三 四 五", "work"},
      {"monthly with a program",
       [](wxWindow* e) {
         Find<wxChoicebook>(e, "ID_CHOICEBOOK_DATETYPE")->SetSelection(3);
         Find<wxSpinCtrl>(e, "ID_SPINCTRL4")->SetValue(28);
         MoveSlider(e, 1);
         Type(e, "ID_TEXTCTRL1", "/usr/bin/xmessage");
         // Path and arguments become one command line: the path in double quotes, a space, then
         // the arguments as typed. With no arguments, as in the next case, nothing follows the
         // closing quote.
         Type(e, "ID_TEXTCTRL2", "-center 'pay rent'");
       },
       3, 28, 1, "\"/usr/bin/xmessage\" -center 'pay rent'", "每月 28日",
       "运行\"/usr/bin/xmessage\" -center 'pay rent'"},
      {"yearly, program alone",
       [](wxWindow* e) {
         Find<wxChoicebook>(e, "ID_CHOICEBOOK_DATETYPE")->SetSelection(4);
         Find<wxSpinCtrl>(e, "ID_SPINCTRL2")->SetValue(3);
         Find<wxSpinCtrl>(e, "ID_SPINCTRL3")->SetValue(7);
         MoveSlider(e, 1);
         Type(e, "ID_TEXTCTRL1", "/usr/bin/xclock");
       },
       4, 0, 1, "\"/usr/bin/xclock\"", "每年 3月7日", "运行\"/usr/bin/xclock\""},
  };

  size_t n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Takes the place of the editor's modal run: the manager passes in the editor it has made and
    // acts on the code returned. The filling and the OK therefore happen inside the Press on the
    // add button below.
    m->runEditor = [&](KivoSetRemind& e) {
      EXPECT_EQ(e.GetTitle(), wxS("添加提醒"));
      Type(&e, "ID_TEXTCTRL_HOUR", hour);
      Type(&e, "ID_TEXTCTRL_MINUTE", minute);
      r.fill(&e);
      Press(&e, "wxID_OK");
      return e.GetReturnCode();
    };
    Press(m, "ID_BUTTON_ADD");
    ++n;
    const auto stored = Rows();
    ASSERT_EQ(stored.size(), n);
    const TaskRecord& row = stored.back();
    // The file starts empty and nothing is deleted in this test, so the IDs run 1, 2, 3 along with
    // n.
    EXPECT_EQ(row.id, static_cast<int>(n));
    EXPECT_EQ(row.dateType, r.dateType);
    EXPECT_EQ(row.taskTime, time);
    EXPECT_EQ(row.every, r.every);
    EXPECT_EQ(row.taskType, r.taskType);
    // The text must come back unchanged. The first case holds an apostrophe, which would end a
    // plain SQL string, and a line break.
    EXPECT_EQ(row.taskContent, r.content);
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(n));
    const auto shown = ListText(list).back();
    EXPECT_EQ(shown[0], wxString::Format("%d", row.id));
    EXPECT_EQ(shown[1], wxString::Format("%zu", n));
    wxString words = r.dateColumn.empty() ? wxString("@") : r.dateColumn;
    // Puts the stored date in place of the "@": the second case becomes "每7天 从", the date and "起",
    // while the first is the date alone.
    words.Replace("@", row.taskDate);
    EXPECT_EQ(shown[2], words);
    EXPECT_EQ(shown[3], time);
    // Each of these comes again, a one-time row on its stored day.
    if (r.dateType == 0) {
      EXPECT_EQ(shown[4], row.taskDate + " " + time);
    }
    // Sixteen characters are a full date of ten, a space and a time of five, so an empty or
    // shortened next time is caught.
    EXPECT_EQ(shown[4].length(), 16u) << shown[4];
    EXPECT_EQ(shown[5], r.contentColumn);
  }
  // The first row is a reminder for today at that minute: the schedule follows.
  const DaySchedule s = ScheduleAfterReload([](const DaySchedule& d) {
    for (const auto& e : d.entries)
      if (e.content == "it's on\ntwo lines") return true;
    return false;
  });
  EXPECT_EQ(s.hour, at.tm_hour);
  EXPECT_EQ(s.minute, at.tm_min);

  // Each row opened for change shows what was saved; OK unchanged keeps it.
  const auto before = Rows();
  for (long i = 0; i < list->GetItemCount(); ++i) {
    SCOPED_TRACE(i);
    kivo::ReminderForm shown;
    m->runEditor = [&](KivoSetRemind& e) {
      EXPECT_EQ(e.GetTitle(), wxS("修改提醒"));
      EXPECT_EQ(e.TaskId(), before[i].id);
      // Read before OK is pressed, this is the form as it was loaded from the row. It is turned
      // back into a record below, so loading and building are checked against each other.
      shown = e.ReadForm();
      // The workday box is not stored, only the days it ticked are, so it is clear even for the
      // workdays row.
      EXPECT_EQ(Find<wxCheckBox>(&e, "ID_CHECKBOX8")->GetValue(), false);
      EXPECT_EQ(Find<wxTextCtrl>(&e, "ID_TEXTCTRL1")->IsShown(), before[i].taskType == 1);
      Press(&e, "wxID_OK");
      return e.GetReturnCode();
    };
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    // The handler learns the row from the event, not from the selection, so the index is set by
    // hand.
    activate.m_itemIndex = i;
    activate.SetEventObject(list);
    list->ProcessWindowEvent(activate);
    EXPECT_EQ(shown.page, before[i].dateType);
    EXPECT_EQ(shown.hour, hour);
    EXPECT_EQ(shown.minute, minute);
    TaskRecord again;
    ASSERT_EQ(kivo::BuildTaskRecord(shown, again), kivo::FormProblem::None);
    EXPECT_EQ(again.dateType, before[i].dateType);
    EXPECT_EQ(again.taskTime, before[i].taskTime);
    EXPECT_EQ(again.every, before[i].every);
    EXPECT_EQ(again.taskType, before[i].taskType);
    EXPECT_EQ(again.taskContent, before[i].taskContent);
    // The yearly row's date is left out of this comparison; it is checked with the stored rows
    // after the loop.
    if (before[i].dateType != 4) {
      EXPECT_EQ(again.taskDate, before[i].taskDate);
    }
  }
  const auto after = Rows();
  // An unchanged count with the same IDs shows that OK in a changing editor updates the row and
  // does not add another.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].taskDate, before[i].taskDate);
    EXPECT_EQ(after[i].taskContent, before[i].taskContent);
  }
}

TEST_F(RemindDialogsTest, ChangingAndDeletingFollowThroughListAndSchedule) {
  {
    TaskStore store;
    TaskRecord r;
    // A daily rule that began years ago is due every day, so all the rows share one next time,
    // five minutes from now.
    r.dateType = 1;
    r.taskDate = "2020-01-01";
    r.every = 1;
    const std::tm at = Ahead(5);
    for (int i = 1; i <= 5; ++i) {
      r.taskTime = wxString::Format("%.2d:%.2d", at.tm_hour, at.tm_min);
      r.taskContent = wxString::Format("row %d", i);
      ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
    }
    // Removing 3 and 4 leaves the IDs 1, 2 and 5, so that an ID, a running number and a place in
    // the list can be told apart in the checks below.
    ASSERT_TRUE(store.DeleteTask(3));
    ASSERT_TRUE(store.DeleteTask(4));
  }
  KivoRemindManager* m = Manager();
  wxListCtrl* list = m->List();
  EXPECT_EQ(m->GetTitle(), wxS("管理提醒"));
  const struct {
    const char* heading;
    int width;
  } columns[] = {{"ID", 0},        {"编号", 40},      {"提醒日期", 75},
                 {"提醒时间", 60}, {"下次提醒", 110}, {"主题内容", 250}};
  ASSERT_EQ(list->GetColumnCount(), 6);
  for (int c = 0; c < 6; ++c) {
    wxListItem item;
    // GetColumn fills in only what the mask asks for; without the text bit the heading would not
    // be fetched.
    item.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, item);
    EXPECT_EQ(item.GetText(), wxString::FromUTF8(columns[c].heading)) << c;
    // The widths are the least; a column is wider where its texts need it.
    if (columns[c].width == 0)
      EXPECT_EQ(list->GetColumnWidth(c), 0) << c;
    else
      EXPECT_GE(list->GetColumnWidth(c), columns[c].width) << c;
  }
  auto column = [&](int c) {
    std::vector<wxString> out;
    // Read from the list anew on each call, so the same lambda serves before and after a change.
    for (const auto& row : ListText(list)) out.push_back(row[c]);
    return out;
  };
  EXPECT_EQ(column(0), (std::vector<wxString>{"1", "2", "5"}));
  EXPECT_EQ(column(1), (std::vector<wxString>{"1", "2", "3"}));
  // An interval of one day is shown as "每天", without the count and starting date that a longer
  // interval shows.
  EXPECT_EQ(column(2), (std::vector<wxString>{"每天", "每天", "每天"}));

  wxWindow* modify = wxWindow::FindWindowByName("ID_BUTTON_MODIFY", m);
  wxWindow* remove = wxWindow::FindWindowByName("ID_BUTTON_DELETE", m);
  EXPECT_FALSE(modify->IsEnabled());
  EXPECT_FALSE(remove->IsEnabled());

  // Nothing selected: each action says so and opens nothing.
  int editors = 0;
  m->runEditor = [&](KivoSetRemind&) {
    ++editors;
    return wxID_CANCEL;
  };
  // Both buttons are disabled at this point; Press reaches their handlers all the same, which must
  // check the selection themselves.
  Press(m, "ID_BUTTON_MODIFY");
  Press(m, "ID_BUTTON_DELETE");
  EXPECT_EQ(prompts.messages,
            (std::vector<wxString>{wxS("请选择要修改的条目。"), wxS("请选择要删除的条目。")}));
  EXPECT_EQ(editors, 0);

  // Two selected: both actions take the upper one.
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  Pump(50);
  EXPECT_TRUE(modify->IsEnabled());
  EXPECT_TRUE(remove->IsEnabled());

  // Cancelling the editor changes nothing.
  int editedId = 0;
  m->runEditor = [&](KivoSetRemind& e) {
    editedId = e.TaskId();
    return wxID_CANCEL;
  };
  Press(m, "ID_BUTTON_MODIFY");
  // The selected places 1 and 2 hold the IDs 2 and 5, so the upper one is ID 2. The place alone
  // would have given 1.
  EXPECT_EQ(editedId, 2);
  EXPECT_EQ(column(1), (std::vector<wxString>{"1", "2", "3"}));

  // Changing row 2's time moves it in the schedule and keeps its ID.
  const std::tm later = Ahead(2);
  m->runEditor = [&](KivoSetRemind& e) {
    Type(&e, "ID_TEXTCTRL_HOUR", wxString::Format("%d", later.tm_hour));
    Type(&e, "ID_TEXTCTRL_MINUTE", wxString::Format("%d", later.tm_min));
    Press(&e, "wxID_OK");
    return e.GetReturnCode();
  };
  Press(m, "ID_BUTTON_MODIFY");
  const wxString laterText = wxString::Format("%.2d:%.2d", later.tm_hour, later.tm_min);
  EXPECT_EQ(column(3)[1], laterText);
  EXPECT_EQ(column(0), (std::vector<wxString>{"1", "2", "5"}));
  TaskStore store;
  TaskRecord two;
  ASSERT_TRUE(store.SelectById(2, two));
  EXPECT_EQ(two.taskTime, laterText);
  EXPECT_EQ(two.taskContent, "row 2");
  // The schedule holds only the reminders of the next due minute, so a single entry is expected
  // while row 2 comes before the others.
  DaySchedule s = ScheduleAfterReload(
      [](const DaySchedule& d) { return d.entries.size() == 1 && d.entries[0].content == "row 2"; });
  EXPECT_EQ(s.minute, later.tm_min);

  // Delete the upper of two selected: row 2 goes, the numbers keep a gap.
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  Press(m, "ID_BUTTON_DELETE");
  EXPECT_EQ(column(0), (std::vector<wxString>{"1", "5"}));
  EXPECT_EQ(column(1), (std::vector<wxString>{"1", "3"}));
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectAllById(rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].id, 5);
  // With row 2 gone, rows 1 and 5 are next, and as they share a minute they form one group of two.
  s = ScheduleAfterReload([](const DaySchedule& d) { return d.entries.size() == 2; });
  for (const auto& e : s.entries) EXPECT_NE(e.content, "row 2");

  // Reopened, the list numbers its rows afresh.
  m->FillList();
  EXPECT_EQ(column(1), (std::vector<wxString>{"1", "2"}));
}

TEST_F(RemindDialogsTest, TheMenuItemOpensTheManagerModallyOverTheClock) {
  EXPECT_TRUE(frame->Menu().Item(ClockCommand::Remind)->IsEnabled());
  bool seen = false;
  std::function<void()> closeIt;
  int tries = 0;
  // Command does not return while the manager is modal, so the closing has to be queued before it
  // and run inside the dialog's own event loop.
  closeIt = [&] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* m = dynamic_cast<KivoRemindManager*>(w);
      // EndModal may be called only on a dialog in its modal loop, so one that is not there yet is
      // passed over and tried again.
      if (m && m->IsModal()) {
        seen = m->GetParent() == frame && m->GetTitle() == wxS("管理提醒");
        m->EndModal(wxID_OK);
        return;
      }
    }
    // Queues itself again until the dialog is up, at most 100 times. After that the chain ends and
    // seen stays false, unless the dialog was found.
    if (++tries < 100) wxTheApp->CallAfter([&] { closeIt(); });
  };
  wxTheApp->CallAfter([&] { closeIt(); });
  Command(ClockCommand::Remind);
  EXPECT_TRUE(seen);
}

TEST_F(RemindDialogsTest, AWeeklyReminderForTodayIsTheNextGroup) {
  KivoRemindManager* m = Manager();
  const std::tm at = Ahead(2);
  // The check box of the coming minute's weekday; "星期天" is the seventh.
  const std::string box = "ID_CHECKBOX" + std::to_string(at.tm_wday == 0 ? 7 : at.tm_wday);
  m->runEditor = [&](KivoSetRemind& e) {
    Type(&e, "ID_TEXTCTRL_HOUR", wxString::Format("%d", at.tm_hour));
    Type(&e, "ID_TEXTCTRL_MINUTE", wxString::Format("%d", at.tm_min));
    Find<wxChoicebook>(&e, "ID_CHOICEBOOK_DATETYPE")->SetSelection(2);
    Tick(&e, box.c_str(), true);
    Type(&e, "ID_TEXTCTRL3", "stand up");
    Press(&e, "wxID_OK");
    return e.GetReturnCode();
  };
  Press(m, "ID_BUTTON_ADD");
  EXPECT_TRUE(prompts.messages.empty());
  const DaySchedule s = ScheduleAfterReload([](const DaySchedule& d) { return d.entries.size() == 1; });
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.entries[0].content, "stand up");
  EXPECT_EQ(s.hour, at.tm_hour);
  EXPECT_EQ(s.minute, at.tm_min);
  EXPECT_EQ(s.textCount, 1);
}

// The list is virtual: a few thousand rows are all there at once, sorted by
// their next time on a click of its heading and back by number, and the
// search box keeps the rows whose text holds what is typed.
TEST_F(RemindDialogsTest, TheManagerSortsByTheNextTimeAndSearchesTheTexts) {
  {
    // Rows 1..3000: every day at a minute that goes down as the ID goes up,
    // so that the next time runs the other way round; each tenth says "tea".
    TaskStore store;
    std::vector<TaskRecord> rows;
    for (int i = 1; i <= 3000; ++i) {
      TaskRecord r;
      r.dateType = 1;
      r.taskDate = "2020-01-01";
      r.every = 1;
      // Row 1 gets minute 2999 % 1440 = 119, so 01:59, and row 3000 gets 00:00. As 3000 rows share
      // 1440 minutes, some fall on the same minute and the order among them has to be settled by
      // ID.
      const int minute = (3000 - i) % (24 * 60);
      r.taskTime = wxString::Format("%.2d:%.2d", minute / 60, minute % 60);
      r.taskContent = wxString::Format(i % 10 == 0 ? "Tea %d" : "row %d", i);
      rows.push_back(r);
    }
    // Goes in steps of the largest insert the store takes; the last part may be shorter, and
    // std::min keeps its end inside the vector.
    for (size_t i = 0; i < rows.size(); i += TaskStore::kMaxRowsPerInsert) {
      const std::vector<TaskRecord> part(
          rows.begin() + static_cast<long>(i),
          rows.begin() + static_cast<long>(std::min(rows.size(), i + TaskStore::kMaxRowsPerInsert)));
      ASSERT_TRUE(store.InsertTasks(part)) << store.LastError();
    }
  }
  KivoRemindManager* m = Manager();
  wxListCtrl* list = m->List();
  ASSERT_EQ(list->GetItemCount(), 3000);
  EXPECT_EQ(list->GetItemText(2999, 5), "Tea 3000");

  const auto click = [&](int column) {
    wxListEvent e(wxEVT_LIST_COL_CLICK, list->GetId());
    // The column travels in the event, since no real heading is clicked.
    e.m_col = column;
    e.SetEventObject(list);
    list->ProcessWindowEvent(e);
  };
  click(4);
  // Next times as the clock has them, in order; ties by ID.
  std::vector<wxString> next;
  for (long i = 0; i < list->GetItemCount(); ++i) next.push_back(list->GetItemText(i, 4));
  // Comparing as text is enough: year, month, day, hour and minute stand in that order with fixed
  // widths, so text order is time order.
  EXPECT_TRUE(std::is_sorted(next.begin(), next.end()));
  EXPECT_EQ(next.front().length(), 16u);
  // The row due soonest opens in the editor from its place in the list.
  const int soonest = kivo::ParseCInt(list->GetItemText(0, 0).utf8_string());
  int edited = 0;
  m->runEditor = [&](KivoSetRemind& e) {
    edited = e.TaskId();
    return wxID_CANCEL;
  };
  wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
  activate.m_itemIndex = 0;
  activate.SetEventObject(list);
  list->ProcessWindowEvent(activate);
  EXPECT_EQ(edited, soonest);
  click(1);
  EXPECT_EQ(list->GetItemText(0, 0), "1");
  EXPECT_EQ(list->GetItemText(2999, 1), "3000");

  // Typing in the search box: the tenth rows, in either case.
  wxSearchCtrl* search = m->SearchBox();
  // SetValue, unlike ChangeValue, sends a text event, and that event starts the search.
  search->SetValue("tea");
  Pump(20);
  // Every tenth of 3000 rows makes 300. They are stored as "Tea", so a search that minded case
  // would find none.
  ASSERT_EQ(list->GetItemCount(), 300);
  EXPECT_EQ(list->GetItemText(0, 5), "Tea 10");
  EXPECT_EQ(list->GetItemText(0, 1), "10") << "the running number stays the row's";
  // Deleting a found row takes it out of the found rows and the file.
  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  Press(m, "ID_BUTTON_DELETE");
  EXPECT_EQ(list->GetItemCount(), 299);
  EXPECT_EQ(list->GetItemText(0, 5), "Tea 20");
  TaskRecord gone;
  // Asked of a new store, so the answer comes from the file and not from the manager's list.
  EXPECT_FALSE(TaskStore().SelectById(10, gone));
  search->SetValue("");
  Pump(20);
  // All the rows but the deleted one are back, so the search only hid the others.
  EXPECT_EQ(list->GetItemCount(), 2999);
}

// A lunar birthday set once in the real dialog: the chooser lists the
// chosen year's leap month, the row keeps the lunar date and the notice,
// and it opens again as it was saved.
TEST_F(RemindDialogsTest, ALunarBirthdayWithANoticeIsSavedAndOpensAgain) {
  KivoSetRemind* e = Editor(0);
  Find<wxChoicebook>(e, "ID_CHOICEBOOK_DATETYPE")->SetSelection(5);
  auto* year = Find<wxSpinCtrl>(e, "ID_SPINCTRL_LUNAR_YEAR");
  auto* month = Find<wxChoice>(e, "ID_CHOICE_LUNAR_MONTH");
  // Setting the year from code sends no event, so the one that makes the editor rebuild its month
  // list is sent by hand.
  const auto changeYear = [&](int y) {
    year->SetValue(y);
    wxSpinEvent ev(wxEVT_SPINCTRL, year->GetId());
    ev.SetEventObject(year);
    ev.SetPosition(y);
    year->ProcessWindowEvent(ev);
  };
  changeYear(2023);
  // 2023 has a leap second month, which makes thirteen entries. It stands right after the ordinary
  // second month, at index 2.
  ASSERT_EQ(month->GetCount(), 13u);
  EXPECT_EQ(month->GetString(2), wxString::FromUTF8("闰二月"));
  month->SetSelection(2);
  // A year without that leap month falls back to the ordinary month.
  changeYear(2024);
  EXPECT_EQ(month->GetCount(), 12u);
  EXPECT_EQ(month->GetStringSelection(), wxString::FromUTF8("二月"));
  // Without a leap month, index 2 is the third month; in the 2023 list the same index was the leap
  // second month. The index therefore means something only together with the year.
  month->SetSelection(2);  // 三月
  auto* day = Find<wxChoice>(e, "ID_CHOICE_LUNAR_DAY");
  ASSERT_EQ(day->GetCount(), 30u);
  EXPECT_EQ(day->GetString(0), wxString::FromUTF8("初一"));
  EXPECT_EQ(day->GetString(29), wxString::FromUTF8("三十"));
  day->SetSelection(7);  // 初八
  Find<wxSpinCtrl>(e, "ID_SPINCTRL_NOTICE")->SetValue(1);
  // Index 2 is the unit of days: one day of notice is stored as 24 * 60 = 1440 minutes.
  Find<wxChoice>(e, "ID_CHOICE_NOTICE_UNIT")->SetSelection(2);
  Type(e, "ID_TEXTCTRL_HOUR", "9");
  Type(e, "ID_TEXTCTRL_MINUTE", "0");
  Type(e, "ID_TEXTCTRL3", wxString::FromUTF8("妈妈的生日"));
  Press(e, "wxID_OK");
  // If the save is refused, the editor's last message is printed as the reason.
  ASSERT_EQ(e->GetReturnCode(), wxID_OK) << (prompts.messages.empty() ? wxString() : prompts.messages.back());

  kivo::Reminder saved;
  ASSERT_TRUE(TaskStore().SelectReminderById(1, saved));
  EXPECT_EQ(saved.row.dateType, 5);
  // This is the lunar date, not its solar equivalent: month index 2 and day index 7 each count
  // from 0, giving 3 and 8, and they are stored without padding.
  EXPECT_EQ(saved.row.taskDate, "2024-3-8");
  EXPECT_EQ(saved.row.taskTime, "09:00");
  EXPECT_FALSE(saved.extras.leapMonth);
  EXPECT_EQ(saved.extras.advanceMinutes, 24 * 60);
  EXPECT_TRUE(saved.extras.atTime);

  KivoSetRemind* again = Editor(1);
  EXPECT_EQ(Find<wxChoicebook>(again, "ID_CHOICEBOOK_DATETYPE")->GetSelection(), 5);
  EXPECT_EQ(Find<wxChoice>(again, "ID_CHOICE_LUNAR_MONTH")->GetStringSelection(), wxString::FromUTF8("三月"));
  EXPECT_EQ(Find<wxChoice>(again, "ID_CHOICE_LUNAR_DAY")->GetStringSelection(), wxString::FromUTF8("初八"));
  // The stored 1440 minutes come back as 1 with the unit of days, just as they were entered, and
  // not as a count of minutes.
  EXPECT_EQ(Find<wxSpinCtrl>(again, "ID_SPINCTRL_NOTICE")->GetValue(), 1);
  EXPECT_EQ(Find<wxChoice>(again, "ID_CHOICE_NOTICE_UNIT")->GetSelection(), 2);
}
