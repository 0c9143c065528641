/*
 * Draws a month of day cells with lunar texts and reminder marks, inside a window that lists the
 * selected day's reminders and opens the editor for them. The grid changes nothing by itself:
 * mouse and keys call its callbacks, and the window answers through Select. That leads to Reload,
 * which reads Task.dat, gives the panel a fresh grid and lets ShowDay refill the texts and the
 * list. The list draws straight from m_day, so its item count has to follow each reading. Changes
 * made elsewhere are noticed when the window is activated, a new date by a one-minute timer.
 */
#include "clock/calendar_window.h"

#include "clock/placement.h"
#include "clock/remind/remind_editor.h"
#include "clock/remind/reminder_host.h"
#include "core/lunar.h"
#include "core/remind/reminder_form.h"
#include "core/remind/task_store.h"
#include "core/translate.h"
#include "platform/window_owner.h"
#include "ui/fit_columns.h"
#include "ui/program_icon.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// Months count from 1, so 12 gives index 11. The remainder wraps 13 round to the first name but
// does not help below 1: month 0 would give index -1, so callers pass 1 or more.
wxString MonthName(int month) {
  const wxString names[] = {KivoTr("1月"), KivoTr("2月"),  KivoTr("3月"),  KivoTr("4月"),
                            KivoTr("5月"), KivoTr("6月"),  KivoTr("7月"),  KivoTr("8月"),
                            KivoTr("9月"), KivoTr("10月"), KivoTr("11月"), KivoTr("12月")};
  return names[(month - 1) % 12];
}

// Sunday first.
wxString WeekdayHeading(int weekday) {
  const wxString names[] = {KivoTr("周日"), KivoTr("周一"), KivoTr("周二"), KivoTr("周三"),
                            KivoTr("周四"), KivoTr("周五"), KivoTr("周六")};
  return names[weekday % 7];
}

wxString WeekdayName(int weekday) {
  const wxString names[] = {KivoTr("星期日"), KivoTr("星期一"), KivoTr("星期二"), KivoTr("星期三"),
                            KivoTr("星期四"), KivoTr("星期五"), KivoTr("星期六")};
  return names[weekday % 7];
}

// The lunar date of a day in full: "丙午年(马) 冬月初七 冬至"; empty outside
// the lunar calendar's years.
wxString LunarLine(const kivo::LocalDate& day) {
  const auto lunar = kivo::LunarDateOf(day.year, day.month, day.day);
  if (!lunar) return wxString();
  // The parts are joined as UTF-8 bytes and become a wxString only at the end, so the search for
  // the festival below compares like with like.
  std::string line = kivo::CycleName(lunar->cycle) + "年(" + kivo::ZodiacName(lunar->cycle) + ") " +
                     kivo::LunarMonthName(lunar->month, lunar->leap) + kivo::LunarDayName(lunar->day);
  if (const auto term = kivo::SolarTermOn(day.year, day.month, day.day))
    line += " " + kivo::SolarTermName(*term);
  const std::string festival = kivo::FestivalOn(day.year, day.month, day.day);
  // A festival that bears the same name as the day's solar term is already in the line and would
  // otherwise stand there twice.
  if (!festival.empty() && line.find(festival) == std::string::npos) line += " " + festival;
  return wxString::FromUTF8(line);
}

// Share 0 gives a, share 1 gives b. The added 0.5 rounds to the nearest step: from 200 towards 100
// at 0.25 is 175.5, cut to 175. Shares stay within 0 to 1, or the result could leave the range of
// a byte.
wxColour Mix(const wxColour& a, const wxColour& b, double share) {
  const auto mix = [share](unsigned char x, unsigned char y) {
    return static_cast<unsigned char>(x + (y - x) * share + 0.5);
  };
  return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

// Whether the theme draws light text on a dark ground.
bool DarkTheme(const wxColour& ground) {
  // The sum of three channels against 384 is their average against 128: a ground of 30, 30, 30
  // sums to 90 and is dark, white with 765 is not.
  return ground.Red() + ground.Green() + ground.Blue() < 3 * 128;
}

constexpr int kGap = 2;  // between cells, device-independent pixels

// The values index kColumnWidths and are the list's column numbers, so the constructor has to
// append the columns in this order.
enum Column { kTime, kContent };
// The columns fit the texts of this many reminders of the day.
constexpr long kMeasuredRows = 200;
const std::vector<int> kColumnWidths = {60, 240};

// The day's reminders, drawn from the window's list of them: a day may have
// thousands.
class DayReminderList : public wxListCtrl {
 public:
  // Only a reference is kept, so the vector has to outlive the use of the list. Its contents may
  // be replaced at will, provided SetItemCount follows.
  DayReminderList(wxWindow* parent, const std::vector<kivo::DayReminder>& day)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES, wxDefaultValidator,
                   wxS("ID_LISTCTRL_DAY")),
        m_day(day) {}

  // Reload replaces m_day before ShowDay sets the new count, so the control may still ask for a
  // row of the longer, earlier day; such a row gets an empty text.
  wxString OnGetItemText(long item, long column) const override {
    if (item < 0 || static_cast<size_t>(item) >= m_day.size()) return wxString();
    const kivo::DayReminder& r = m_day[item];
    // The minute counts from midnight: 545 is split into hour 9 and minute 5.
    return column == kTime ? kivo::FormatTaskTime(r.minute / 60, r.minute % 60) : kivo::ContentText(r.row);
  }

 private:
  const std::vector<kivo::DayReminder>& m_day;
};

}  // namespace

// ---------------------------------------------------------------------------

KivoMonthGrid::KivoMonthGrid(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
              wxS("ID_MONTH_GRID")) {
  // wxAutoBufferedPaintDC needs this style: the background is then left to OnPaint, which clears
  // the whole panel itself, and the grid does not flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &KivoMonthGrid::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &KivoMonthGrid::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &KivoMonthGrid::OnLeftDClick, this);
  // The wxWANTS_CHARS style above lets the arrows and Enter arrive here instead of moving the
  // focus or pressing a default button.
  Bind(wxEVT_KEY_DOWN, &KivoMonthGrid::OnKey, this);
}

// Cells and selection are replaced together, so that a painting never shows the new month with the
// old selection. Refresh only asks for the painting, which comes later.
void KivoMonthGrid::SetGrid(kivo::MonthGrid grid, const kivo::LocalDate& selected) {
  m_grid = std::move(grid);
  m_selected = selected;
  Refresh();
}

// Worked out anew at each call, so a changed font or scale takes effect without any stored sizes
// to renew. The cell is the least one that holds the widest heading, a two-digit number and a long
// lunar text below it.
KivoMonthGrid::Metrics KivoMonthGrid::Measure() const {
  Metrics m;
  const wxFont base = GetFont();
  m.heading = base;
  m.number = base.Scaled(1.5f).Bold();
  m.lunar = base.Scaled(0.85f);
  // The device context is used for measuring only, but its constructor wants a window that is not
  // const.
  wxClientDC dc(const_cast<KivoMonthGrid*>(this));
  int widest = 0;
  dc.SetFont(m.heading);
  for (int d = 0; d < 7; ++d) widest = std::max(widest, dc.GetTextExtent(WeekdayHeading(d)).x);
  m.headingHeight = dc.GetCharHeight() + FromDIP(10);
  dc.SetFont(m.number);
  const wxSize number = dc.GetTextExtent(wxS("30"));
  dc.SetFont(m.lunar);
  // The longest lunar texts: a leap month's name, a three-character festival.
  const wxSize lunar = dc.GetTextExtent(wxString::FromUTF8("闰十二月"));
  widest = std::max({widest, number.x, lunar.x});
  m.cell = wxSize(widest + FromDIP(14), number.y + lunar.y + FromDIP(14));
  return m;
}

wxSize KivoMonthGrid::DoGetBestClientSize() const {
  const Metrics m = Measure();
  const int gap = FromDIP(kGap);
  // Seven columns have eight gaps, one before each and one after the last. The rows have one gap
  // below each and one under the headings, as CellRect lays them out.
  return wxSize(7 * m.cell.x + 8 * gap, m.headingHeight + kivo::MonthGrid::kRows * (m.cell.y + gap) + gap);
}

// Painting and hit testing both take their places from here. With a client width of 720 and a gap
// of 2, a cell is (720 - 16) / 7 = 100 wide, if it needs no more; index 10 is row 1, column 3, and
// starts at x = 2 + 3 * 102 = 308. Pixels left by the division stay free at the right and the
// bottom.
wxRect KivoMonthGrid::CellRect(int index) const {
  const Metrics m = Measure();
  const wxSize size = GetClientSize();
  const int gap = FromDIP(kGap);
  // The cells share out what the window gives beyond their least size.
  const int width = std::max(m.cell.x, (size.x - 8 * gap) / 7);
  const int height = std::max(m.cell.y, (size.y - m.headingHeight - gap) / kivo::MonthGrid::kRows - gap);
  const int row = index / 7, column = index % 7;
  return wxRect(gap + column * (width + gap), m.headingHeight + gap + row * (height + gap), width, height);
}

// The headings and the gaps between cells belong to no day and give -1, as does a grid without
// cells.
int KivoMonthGrid::CellAt(const wxPoint& at) const {
  for (int i = 0; i < static_cast<int>(m_grid.cells.size()); ++i)
    if (CellRect(i).Contains(at)) return i;
  return -1;
}

void KivoMonthGrid::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // The system colours are asked at each painting, so a change of theme shows with the next one.
  const wxColour ground = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  const wxColour accent = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  const wxColour accentText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  const bool dark = DarkTheme(ground);
  const wxColour festive = dark ? wxColour(0xFF, 0x8A, 0x80) : wxColour(0xC6, 0x28, 0x28);
  const wxColour weekendGround = Mix(ground, festive, dark ? 0.12 : 0.06);
  const wxColour mark = dark ? wxColour(0xFF, 0xB7, 0x4D) : wxColour(0xE6, 0x7E, 0x00);
  dc.SetBackground(wxBrush(ground));
  dc.Clear();

  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return;
  gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
  const Metrics m = Measure();

  for (int column = 0; column < 7; ++column) {
    // Columns follow the user's first weekday, while the names and the weekend test below count
    // from Sunday as 0, hence the conversion.
    const int weekday = kivo::WeekdayOfColumn(column, m_grid.firstWeekday);
    // Only the x and width of the first row's cells are used; the heading's height comes from the
    // metrics.
    const wxRect cell = CellRect(column);
    const wxString name = WeekdayHeading(weekday);
    gc->SetFont(m.heading, weekday == 0 || weekday == 6 ? festive : Mix(text, ground, 0.25));
    double w, h;
    gc->GetTextExtent(name, &w, &h);
    gc->DrawText(name, cell.x + (cell.width - w) / 2, (m.headingHeight - h) / 2);
  }

  const double radius = FromDIP(6);
  for (int i = 0; i < static_cast<int>(m_grid.cells.size()); ++i) {
    const kivo::MonthCell& c = m_grid.cells[i];
    const wxRect r = CellRect(i);
    const bool selected = c.date == m_selected;
    if (c.today) {
      gc->SetBrush(wxBrush(accent));
      gc->SetPen(*wxTRANSPARENT_PEN);
    } else {
      gc->SetBrush(wxBrush(c.weekend ? weekendGround : Mix(ground, text, 0.03)));
      gc->SetPen(*wxTRANSPARENT_PEN);
    }
    gc->DrawRoundedRectangle(r.x, r.y, r.width, r.height, radius);
    if (selected) {
      // A pen draws half its width to either side of the path, so the outline is drawn half a line
      // inside the cell and does not spill into the gap.
      const double line = FromDIP(2);
      gc->SetBrush(*wxTRANSPARENT_BRUSH);
      // Today's cell is already filled with the accent colour; a plain accent outline would vanish
      // on it.
      gc->SetPen(wxPen(c.today ? Mix(accent, text, 0.5) : accent, static_cast<int>(line)));
      gc->DrawRoundedRectangle(r.x + line / 2, r.y + line / 2, r.width - line, r.height - line, radius);
    }

    // Days of the neighbouring months stay legible but step back.
    const double faded = c.inMonth ? 0.0 : 0.55;
    // Today's text has to contrast with the accent fill, so it is neither faded nor coloured for a
    // weekend, even where today lies in a neighbouring month.
    const wxColour numberColour = c.today ? accentText : Mix(c.weekend ? festive : text, ground, faded);
    const wxColour lunarColour =
        c.today ? accentText : Mix(c.special ? festive : Mix(text, ground, 0.35), ground, faded);

    const wxString number = wxString::Format("%d", c.date.day);
    const wxString lunar = wxString::FromUTF8(c.lunar);
    // The lunar sizes stay 0 when there is no such text, which centres the number alone in the
    // cell.
    double nw, nh, lw = 0, lh = 0;
    gc->SetFont(m.number, numberColour);
    gc->GetTextExtent(number, &nw, &nh);
    if (!lunar.empty()) {
      gc->SetFont(m.lunar, lunarColour);
      gc->GetTextExtent(lunar, &lw, &lh);
    }
    // Both heights are needed before either text is drawn: in a cell 60 high, a number of 24 and a
    // lunar text of 14 start 11 below the cell's top.
    const double top = r.y + (r.height - nh - lh) / 2;
    // Set again because measuring the lunar text has left its font in the context.
    gc->SetFont(m.number, numberColour);
    gc->DrawText(number, r.x + (r.width - nw) / 2, top);
    if (!lunar.empty()) {
      gc->SetFont(m.lunar, lunarColour);
      gc->DrawText(lunar, r.x + (r.width - lw) / 2, top + nh);
    }
    if (c.due) {
      const double dot = FromDIP(3);
      gc->SetPen(*wxTRANSPARENT_PEN);
      gc->SetBrush(wxBrush(c.today ? accentText : Mix(mark, ground, faded)));
      // The ellipse is given by its corner, so the radius is taken off to put the dot's centre
      // near the cell's top right corner.
      gc->DrawEllipse(r.GetRight() - FromDIP(7) - dot, r.y + FromDIP(7) - dot, 2 * dot, 2 * dot);
    }
  }
}

// Taking the focus lets the arrow keys carry on from the clicked day. Skipping the event leaves
// the toolkit its own handling of the click.
void KivoMonthGrid::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  const int i = CellAt(event.GetPosition());
  // The callback may call SetGrid and replace the cell whose date it was given, so nothing here
  // touches the cell afterwards.
  if (i >= 0 && onSelect) onSelect(m_grid.cells[i].date);
  event.Skip();
}

// The first press of the double-click has already come through OnLeftDown and selected the day;
// this adds only the activation.
void KivoMonthGrid::OnLeftDClick(wxMouseEvent& event) {
  const int i = CellAt(event.GetPosition());
  if (i >= 0 && onActivate) onActivate(m_grid.cells[i].date);
}

void KivoMonthGrid::OnKey(wxKeyEvent& event) {
  int days = 0;
  switch (event.GetKeyCode()) {
    case WXK_LEFT:
      days = -1;
      break;
    case WXK_RIGHT:
      days = 1;
      break;
    case WXK_UP:
      days = -7;
      break;
    case WXK_DOWN:
      days = 7;
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (onActivate) onActivate(m_selected);
      return;
    default:
      // Keys without a meaning here go on to the toolkit.
      event.Skip();
      return;
  }
  if (!onSelect) return;
  // Steps count days, not cells, so Down on 31 January asks for 7 February and the window turns to
  // that month.
  onSelect(kivo::DaysAfter(m_selected, days));
}

// ---------------------------------------------------------------------------

KivoCalendarWindow::KivoCalendarWindow(wxWindow* parent, ReminderHost& clock)
    : wxFrame(parent, wxID_ANY, KivoTr("日历"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              wxS("KivoCalendar")),
      runEditor([](KivoSetRemind& editor) { return editor.ShowModal(); }),
      m_clock(clock) {
  SetIcons(kivo::ProgramIcons());
  m_firstWeekday = kivo::FirstWeekdayOf(kivo::UserTimeLocale([](const char* name) {
    // A variable that is not set gives a null pointer, from which a std::string must not be made.
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  }));

  // A panel gives the window the dialog's ground colour and keyboard travel.
  auto* panel =
      new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANEL"));
  const auto button = [&](const wxString& label, const char* name, long style = 0) {
    return new wxButton(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                        name);
  };
  // The arrows: square buttons that say what they do when pointed at.
  const auto arrow = [&](const wxString& label, const char* name, const wxString& tip) {
    wxButton* b = button(label, name, wxBU_EXACTFIT);
    b->SetToolTip(tip);
    const wxSize best = b->GetBestSize();
    // Takes the larger side as the least width: a label needing 20 by 30 gets a button of 30 by
    // 30, a wide one keeps its width.
    b->SetMinSize(wxSize(std::max(best.x, best.y), best.y));
    return b;
  };
  wxButton* previousYear = arrow(wxS("«"), "ID_BUTTON_PREV_YEAR", KivoTr("上一年"));
  wxButton* previousMonth = arrow(wxS("‹"), "ID_BUTTON_PREV_MONTH", KivoTr("上个月"));
  wxButton* nextMonth = arrow(wxS("›"), "ID_BUTTON_NEXT_MONTH", KivoTr("下个月"));
  wxButton* nextYear = arrow(wxS("»"), "ID_BUTTON_NEXT_YEAR", KivoTr("下一年"));
  wxButton* today = button(KivoTr("今天"), "ID_BUTTON_TODAY");
  m_title = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, wxS("ID_STATICTEXT_MONTH"));
  m_title->SetFont(m_title->GetFont().Scaled(1.3f).Bold());
  m_grid = new KivoMonthGrid(panel);
  m_dayText = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               wxS("ID_STATICTEXT_DAY"));
  m_dayText->SetFont(m_dayText->GetFont().Bold());
  m_lunarText = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxS("ID_STATICTEXT_LUNAR"));
  // The list reads m_day itself, so later readings assign to this vector and the list needs no
  // copy.
  m_list = new DayReminderList(panel, m_day);
  m_list->AppendColumn(KivoTr("时间"), wxLIST_FORMAT_LEFT, kColumnWidths[kTime]);
  m_list->AppendColumn(KivoTr("提醒内容"), wxLIST_FORMAT_LEFT, kColumnWidths[kContent]);
  wxButton* add = button(KivoTr("添加提醒..."), "ID_BUTTON_ADD");

  // The title keeps the width of the widest month name, so that the arrows
  // stay where they are from month to month.
  int titleWidth = 0;
  // Four digits are the longest year that TurnMonths lets through.
  for (int month = 1; month <= 12; ++month)
    titleWidth = std::max(
        titleWidth, m_title->GetTextExtent(wxString::Format(KivoTr("%1$d年%2$s"), 8888, MonthName(month))).x);
  m_title->SetMinSize(wxSize(titleWidth + FromDIP(16), -1));

  const int space = FromDIP(6);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* navigation = new wxBoxSizer(wxHORIZONTAL);
  navigation->Add(previousYear, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space / 2);
  navigation->Add(previousMonth, 0, wxALIGN_CENTER_VERTICAL);
  navigation->Add(m_title, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, space);
  navigation->Add(nextMonth, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space / 2);
  navigation->Add(nextYear, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * space);
  navigation->Add(today, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(navigation, 0, wxEXPAND | wxALL, space);
  // The selected day beside the month: screens have more room across than
  // down, also at large text scales.
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  // The grid alone has a share of extra width; the day's side keeps the width its list and texts
  // ask for.
  body->Add(m_grid, 1, wxEXPAND | wxRIGHT, space);
  auto* day = new wxBoxSizer(wxVERTICAL);
  day->Add(m_dayText, 0, wxEXPAND | wxTOP, space);
  day->Add(m_lunarText, 0, wxEXPAND | wxTOP, space / 2);
  day->Add(m_list, 1, wxEXPAND | wxTOP, space);
  day->Add(add, 0, wxTOP, space);
  body->Add(day, 0, wxEXPAND);
  top->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, space);
  panel->SetSizer(top);
  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(panel, 1, wxEXPAND);
  SetSizer(whole);

  // A year is turned as twelve months, so all four arrows pass the same check of the year's range.
  previousYear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TurnMonths(-12); });
  previousMonth->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TurnMonths(-1); });
  nextMonth->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TurnMonths(1); });
  nextYear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TurnMonths(12); });
  today->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowToday(); });
  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddReminderOn(m_selected); });
  // Escape closes it, as it closes a dialog.
  wxAcceleratorEntry escape(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CLOSE);
  SetAcceleratorTable(wxAcceleratorTable(1, &escape));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &KivoCalendarWindow::OnDayActivated, this);
  // The columns are filled after the size event is done, when the list has taken its new client
  // size. Changing them inside the handler could set off further sizing.
  m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { FillDayList(); });
  });
  m_grid->onSelect = [this](const kivo::LocalDate& day) { Select(day); };
  m_grid->onActivate = [this](const kivo::LocalDate& day) { AddReminderOn(day); };
  // Coming back to the window shows what changed meanwhile (the manager, the
  // editor or another program may have written the file).
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    // The stamp spares a reading when nothing has changed. Selecting the same day again reads the
    // file and keeps the user's place.
    if (event.GetActive() && FileStamp() != m_readStamp) Select(m_selected);
    event.Skip();
  });
  m_minute.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnMinute(); });
  // The today mark can trail midnight by up to a minute.
  m_minute.Start(60 * 1000);

  // Reload hands m_today to the grid, so it is set before the first selection. All controls exist
  // by now, which Reload and ShowDay rely on.
  m_today = ClockToday();
  Select(m_today);
  // Comes after the first selection so that the least size counts the filled texts.
  whole->SetSizeHints(this);
  // The toolkit measures texts in the screen's resolution only once the
  // window is shown.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown()) CallAfter([this] { FitToContent(); });
  });
  m_grid->SetFocus();
}

KivoCalendarWindow::~KivoCalendarWindow() = default;

// A window already open keeps its selected day and its place; only a new one is placed. The parent
// must not be null, as its children are searched.
KivoCalendarWindow* KivoCalendarWindow::Open(wxWindow* parent, ReminderHost& clock) {
  KivoCalendarWindow* window = nullptr;
  for (wxWindow* child : parent->GetChildren())
    if (auto* w = dynamic_cast<KivoCalendarWindow*>(child); w && !w->IsBeingDeleted()) window = w;
  if (!window) {
    window = new KivoCalendarWindow(parent, clock);
    // Above the clock, also a clock on top.
    if (auto* owner = dynamic_cast<wxTopLevelWindow*>(parent)) kivo::platform::KeepAboveOwner(window, owner);
    // On the clock's monitor, the clock still in sight.
    PlaceBesideClock(*window);
  }
  window->Show();
  if (window->IsIconized()) window->Iconize(false);
  window->Raise();
  return window;
}

// Reads the system's time in the local time zone, not the time held by m_clock.
kivo::LocalDate KivoCalendarWindow::ClockToday() const {
  const time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return kivo::LocalDate::FromTm(tm);
}

wxString KivoCalendarWindow::Title() const {
  return m_title->GetLabel();
}

// The day is taken by value: it may refer to a grid cell, and Reload replaces the cells. Reload
// works from m_selected, so that is set first.
void KivoCalendarWindow::Select(kivo::LocalDate day) {
  m_selected = day;
  Reload();
}

void KivoCalendarWindow::ShowToday() {
  // Read anew, as the timer may not have ticked since midnight.
  m_today = ClockToday();
  Select(m_today);
}

// A step that leaves the range is dropped whole: one month on from December 9999 keeps the
// selection where it is.
void KivoCalendarWindow::TurnMonths(int months) {
  const kivo::LocalDate day = kivo::ShiftMonths(m_selected, months);
  // Within the years the date pickers and the day count take.
  if (day.year >= 1 && day.year <= 9999) Select(day);
}

// The inode tells a file put in place of the old one even where size and time agree. A missing
// file gives an empty stamp, so its coming or going counts as a change too.
std::string KivoCalendarWindow::FileStamp() {
  struct stat st;
  if (::stat("Task.dat", &st) != 0) return std::string();
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino);
}

void KivoCalendarWindow::Reload() {
  // Taken before the reading: if the file is written meanwhile, the stamp is the older one and the
  // next activation reads again. Taken afterwards, it would hide that change.
  m_readStamp = FileStamp();
  kivo::MonthReminders month;
  // The grid may begin in the month before, so the marks are read for all its cells from its first
  // day, not from the first of the month.
  const kivo::LocalDate first = kivo::FirstDayOfGrid(m_selected.year, m_selected.month, m_firstWeekday);
  // A file that cannot be read shows no marks; the clock tells the user.
  if (!kivo::ReadMonthReminders("Task.dat", first, kivo::MonthGrid::kRows * 7, m_selected, month))
    month = kivo::MonthReminders();
  // Assigned in place because the list holds a reference to m_day. The marks in month.due are a
  // separate member and still whole for the grid below.
  m_day = std::move(month.day);
  m_grid->SetGrid(
      kivo::BuildMarkedMonthGrid(m_selected.year, m_selected.month, m_firstWeekday, m_today, month.due),
      m_selected);
  m_title->SetLabel(wxString::Format(KivoTr("%1$d年%2$s"), m_selected.year, MonthName(m_selected.month)));
  ShowDay();
}

void KivoCalendarWindow::ShowDay() {
  const kivo::LocalDate& d = m_selected;
  m_dayText->SetLabel(wxString::Format(KivoTr("%1$d年%2$s%3$d日 %4$s"), d.year, MonthName(d.month), d.day,
                                       WeekdayName(d.Weekday())));
  const wxString lunar = LunarLine(d);
  m_lunarText->SetLabel(lunar.empty() ? wxString() : KivoTr("农历") + wxS(" ") + lunar);

  // A virtual list knows its length only from this call. It has to come before the columns are
  // fitted, and the repaint is asked for because another day may have the same count with other
  // texts.
  m_list->SetItemCount(static_cast<long>(m_day.size()));
  m_list->Refresh();
  FitDayColumns();
  // A longer date or lunar line may need more room.
  if (IsShown()) FitToContent();
}

void KivoCalendarWindow::FitDayColumns() {
  // Room for a few reminders, and for every column of the longest.
  kivo::FitListToTexts(m_list, kColumnWidths, wxSize(-1, m_list->GetCharHeight() * 4), kMeasuredRows);
  // Kept before FillDayList widens the column, so that a later narrowing can return to this width
  // without measuring the texts again.
  m_fittedContent = m_list->GetColumnWidth(kContent);
  FillDayList();
}

void KivoCalendarWindow::FillDayList() {
  // The reminder's text takes what the list has left beside the room of a
  // scroll bar, so that the columns never ask for a wider list; a list
  // made narrower takes it back to the width its texts need.
  const int rest = m_list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list) -
                   m_list->GetColumnWidth(kTime);
  const int width = std::max(rest, m_fittedContent);
  // An unchanged width is not set again, which spares a needless repaint.
  if (width != m_list->GetColumnWidth(kContent)) m_list->SetColumnWidth(kContent, width);
}

void KivoCalendarWindow::FitToContent() {
  // Best sizes are cached by the controls, so they are dropped through the whole tree before the
  // sizer asks. The lambda gets itself as an argument because it cannot name itself; child windows
  // with a frame of their own are passed over.
  const auto forget = [](wxWindow* w, const auto& self) -> void {
    w->InvalidateBestSize();
    for (wxWindow* child : w->GetChildren())
      if (!child->IsTopLevel()) self(child, self);
  };
  forget(this, forget);
  // Never smaller than the content asks for, but as large as the user made it.
  const wxSize fitting = GetSizer()->ComputeFittingClientSize(this);
  const wxSize now = GetClientSize();
  SetMinClientSize(fitting);
  // Each direction grows separately: content of 700 by 400 in a window of 800 by 380 gives 800 by
  // 400.
  if (now.x < fitting.x || now.y < fitting.y)
    SetClientSize(wxSize(std::max(now.x, fitting.x), std::max(now.y, fitting.y)));
  // Needed also when the size stays the same, since no size event then moves the controls.
  Layout();
}

void KivoCalendarWindow::AddReminderOn(kivo::LocalDate day) {
  // A copy: the day may be a cell of the grid that selecting it rebuilds.
  if (day != m_selected) Select(day);
  // Id 0 stands for a new reminder, where EditReminder passes the id of a stored one.
  KivoSetRemind editor(this, 0, m_clock);
  editor.StartOn(day);
  if (runEditor(editor) != wxID_OK) return;
  // Only a confirmed editor gets here. The window reads the file again for its own marks and list,
  // then the clock is told to reload.
  Reload();
  m_clock.ReloadReminders();
}

void KivoCalendarWindow::EditReminder(int id) {
  KivoSetRemind editor(this, id, m_clock);
  if (runEditor(editor) != wxID_OK) return;
  Reload();
  m_clock.ReloadReminders();
}

void KivoCalendarWindow::OnDayActivated(wxListEvent& event) {
  const long i = event.GetIndex();
  // The id is passed by value, so m_day may be replaced while the editor is open.
  if (i >= 0 && i < static_cast<long>(m_day.size())) EditReminder(m_day[i].id);
}

void KivoCalendarWindow::OnMinute() {
  const kivo::LocalDate today = ClockToday();
  if (today == m_today) return;
  // Past midnight: the mark moves on, and a window left on the old today
  // follows it.
  const bool followed = m_selected == m_today;
  m_today = today;
  Select(followed ? today : m_selected);
}
