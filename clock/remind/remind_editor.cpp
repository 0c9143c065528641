/*
 * Edits one reminder: the controls are filled from a ReminderForm by ShowForm and read back into
 * one by ReadForm, while the core functions convert between form and stored reminder. A task id of
 * 0 means a new reminder, and another id loads that row first. OK builds the reminder, checks it,
 * writes it through a TaskStore and closes the dialog only when that worked. Several choices are
 * stored as bare list indexes, so the order in which pages and items are added is part of the
 * data's meaning.
 */
#include "clock/remind/remind_editor.h"

#include "clock/remind/reminder_host.h"
#include "core/lunar.h"
#include "core/remind/task_store.h"
#include "core/translate.h"
#include "ui/dialog_layout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <ctime>

namespace {

// The form counts months from 1 and wxDateTime from 0, so March goes in as 3 and becomes 2.
wxDateTime PickerDate(int year, int month, int day) {
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1),
                    year);
}

// The inverse of PickerDate: adds 1 to the month again, so a date survives a trip through the
// control unchanged.
void ReadPicker(const wxDatePickerCtrl* picker, int& year, int& month, int& day) {
  const wxDateTime d = picker->GetValue();
  year = d.GetYear();
  month = d.GetMonth() + 1;
  day = d.GetDay();
}

// The spin button's own value stays mid-range, so that GTK reports a step
// in either direction.
constexpr int kSpinRest = 12;

}  // namespace

// The controls have to exist before either branch fills them. The clock is kept by reference for
// later calls of ClockNow, so it must outlive the dialog.
KivoSetRemind::KivoSetRemind(wxWindow* parent, int taskId, const ReminderHost& clock)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_taskId(taskId),
      m_clock(clock),
      m_prompts(kivo::UserPrompts()) {
  // OnBrowse takes its message and its file pattern from this object; the choosing itself goes
  // through m_prompts.
  m_fileDialog = new wxFileDialog(this, KivoTr("选择程序"), wxEmptyString, wxEmptyString,
                                  // TRANSLATORS: names shown and, after each "|", a pattern, which stays.
                                  KivoTr("所有文件|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                                  wxDefaultSize, wxS("wxFileDialog"));
  // GTK's file dialog takes a name of its own whatever it is given.
  m_fileDialog->SetName(wxS("wxFileDialog"));
  BuildControls();
  // The spin button starts out on the hour; a click into either time box changes that.
  m_spinTarget = 0;

  const std::tm now = ClockNow();
  if (m_taskId != 0) {
    SetTitle(KivoTr("修改提醒"));
    LoadRow();
  } else {
    SetTitle(KivoTr("添加提醒"));
    ShowForm(kivo::NewReminderForm(now));
  }
  // ShowForm sets the slider without showing or hiding anything, so this has to follow it. It also
  // covers the case where LoadRow found no row and the controls kept their first values.
  UpdateContentControls();
  GetSizer()->SetSizeHints(this);
  kivo::FitWhenShown(this);
}

KivoSetRemind::~KivoSetRemind() = default;

// Uses the clock's time and not the system's, so new reminders and the check for past ones agree
// with what the clock shows. The result is in the local time zone.
std::tm KivoSetRemind::ClockNow() const {
  const time_t now = m_clock.Now();
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

// Fills the whole form anew for the given day, so anything entered before is lost. Meant for a new
// reminder, before the user has typed anything.
void KivoSetRemind::StartOn(const kivo::LocalDate& day) {
  ShowForm(kivo::NewReminderForm(ClockNow(), day));
  UpdateContentControls();
}

// Creates all controls and the layout, from top to bottom: time, day rule, content, buttons. The
// lambdas keep the rows short; the values set here are only starting points that ShowForm
// replaces.
void KivoSetRemind::BuildControls() {
  const auto label = [&](wxWindow* parent, const wxString& text, const char* name) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
  };
  // The starting value is the minimum, so the control is in range from the start.
  const auto number = [&](wxWindow* parent, int min, int max, const char* name) {
    auto* s = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, min, max, min, name);
    return s;
  };
  const auto picker = [&](wxWindow* parent, const char* name) {
    auto* p = new wxDatePickerCtrl(parent, wxID_ANY, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                   wxDP_DROPDOWN | wxDP_SHOWCENTURY, wxDefaultValidator, name);
    // It fixes its least size while its text field does not yet know its
    // frame; the size it asks for once shown is the one to go by.
    p->SetMinSize(wxDefaultSize);
    return p;
  };
  const auto row = [](std::initializer_list<wxWindow*> controls) {
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* w : controls) r->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    return r;
  };

  auto* top = new wxBoxSizer(wxVERTICAL);

  // Time of day.
  auto* timeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, KivoTr("时间"));
  wxWindow* tb = timeBox->GetStaticBox();
  // The validator and the length limit allow at most two digits, yet 99 can still be typed. The
  // range is checked on OK, when BuildReminder reports an hour or minute that is out of range.
  const auto timeText = [&](const char* name) {
    wxTextValidator numeric(wxFILTER_NUMERIC);
    auto* t = new kivo::FittedTextCtrl(tb, wxID_ANY, wxS("0"), wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_NONE | wxTE_RIGHT, numeric, name);
    t->SetMaxLength(2);
    t->FitTexts({wxS("00")}, 15);
    t->Bind(wxEVT_LEFT_DOWN, &KivoSetRemind::OnTimeBoxLeftDown, this);
    return t;
  };
  timeBox->Add(22, 20);
  timeBox->Add(label(tb, KivoTr("设定提醒时间:"), "ID_STATICTEXT1"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  m_hour = timeText("ID_TEXTCTRL_HOUR");
  timeBox->Add(m_hour, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  timeBox->Add(label(tb, wxS(":"), "ID_STATICTEXT2"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  m_minute = timeText("ID_TEXTCTRL_MINUTE");
  timeBox->Add(m_minute, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  m_spin = new wxSpinButton(tb, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS,
                            wxS("ID_SPINBUTTON_REGULATE"));
  kivo::SizeAtLeast(m_spin, 14, 18);
  // The button's value is not the hour or the minute. It only needs room on both sides of the
  // resting value 12, and Step puts it back there after each click.
  m_spin->SetRange(0, 23);
  m_spin->SetValue(kSpinRest);
  timeBox->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  top->Add(timeBox, 0, wxEXPAND | wxALL, 5);

  // Day rule: one page per DateType.
  auto* dateBox = new wxStaticBoxSizer(wxVERTICAL, this, KivoTr("日期方式"));
  // The page's index is what the form stores, so the order of the AddPage calls below must stay in
  // step with the core's numbering. Page 0 is the single date, which UpdateEndControls relies on.
  m_book = new wxChoicebook(dateBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                            wxS("ID_CHOICEBOOK_DATETYPE"));
  {
    auto* p = new wxPanel(m_book);
    m_date = picker(p, "ID_DATEPICKERCTRL1");
    p->SetSizer(row({label(p, KivoTr("指定日期:"), "ID_STATICTEXT5"), m_date}));
    m_book->AddPage(p, KivoTr("指定"));
  }
  {
    auto* p = new wxPanel(m_book);
    m_startDate = picker(p, "ID_DATEPICKERCTRL2");
    m_everyDays = number(p, 1, 365, "ID_SPINCTRL1");
    // TRANSLATORS: the row reads "开始日期: <date> 每: <n> 天".
    p->SetSizer(row({label(p, KivoTr("开始日期:"), "ID_STATICTEXT6"), m_startDate,
                     label(p, KivoTr("每:"), "ID_STATICTEXT7"), m_everyDays,
                     label(p, KivoTr("天"), "ID_STATICTEXT8")}));
    m_book->AddPage(p, KivoTr("按天"));
  }
  {
    auto* p = new wxPanel(m_book);
    // The label, and beside it the boxes four to a row.
    auto* page = new wxBoxSizer(wxHORIZONTAL);
    page->Add(label(p, KivoTr("选择:"), "ID_STATICTEXT9"), 0, wxALL, 3);
    auto* grid = new wxFlexGridSizer(4, 0, 0);
    page->Add(grid);
    // Check boxes in the order they are shown; the mask index of each.
    const struct {
      wxString text;
      const char* name;
      int weekday;
    } days[] = {{KivoTr("星期一"), "ID_CHECKBOX1", 1}, {KivoTr("星期二"), "ID_CHECKBOX2", 2},
                {KivoTr("星期三"), "ID_CHECKBOX3", 3}, {KivoTr("星期四"), "ID_CHECKBOX4", 4},
                {KivoTr("星期五"), "ID_CHECKBOX5", 5}, {KivoTr("星期六"), "ID_CHECKBOX6", 6},
                {KivoTr("星期天"), "ID_CHECKBOX7", 0}};
    for (const auto& d : days) {
      auto* box = new wxCheckBox(p, wxID_ANY, d.text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 d.name);
      // Stored by weekday number and not by position on the screen: Sunday is shown after Saturday
      // but lives in slot 0.
      m_weekdays[d.weekday] = box;
      grid->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    }
    // A shortcut for ticking Monday to Friday. ReadForm does not read it, so it is not saved.
    m_workday = new wxCheckBox(p, wxID_ANY, KivoTr("工作日"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("ID_CHECKBOX8"));
    m_workday->Bind(wxEVT_CHECKBOX, &KivoSetRemind::OnWorkday, this);
    grid->Add(m_workday, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    p->SetSizer(page);
    m_book->AddPage(p, KivoTr("按周"));
  }
  {
    auto* p = new wxPanel(m_book);
    m_monthDay = number(p, 1, 31, "ID_SPINCTRL4");
    // TRANSLATORS: the row reads "每月: <day> 号".
    p->SetSizer(row({label(p, KivoTr("每月:"), "ID_STATICTEXT10"), m_monthDay,
                     label(p, KivoTr("号"), "ID_STATICTEXT11")}));
    m_book->AddPage(p, KivoTr("按月"));
  }
  {
    auto* p = new wxPanel(m_book);
    m_yearMonth = number(p, 1, 12, "ID_SPINCTRL2");
    m_yearDay = number(p, 1, 31, "ID_SPINCTRL3");
    // TRANSLATORS: the row reads "每年: <month> 月 <day> 日".
    p->SetSizer(row({label(p, KivoTr("每年:"), "ID_STATICTEXT12"), m_yearMonth,
                     label(p, KivoTr("月"), "ID_STATICTEXT13"), m_yearDay,
                     label(p, KivoTr("日"), "ID_STATICTEXT14")}));
    m_book->AddPage(p, KivoTr("按年"));
  }
  const auto choice = [&](wxWindow* parent, const wxArrayString& items, const char* name) {
    return new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, 0, wxDefaultValidator,
                        name);
  };
  // Day d sits at index d - 1, which ReadForm and ShowForm convert. Both lunar pages use this
  // list.
  wxArrayString lunarDays;
  for (int d = 1; d <= 30; ++d) lunarDays.Add(wxString::FromUTF8(kivo::LunarDayName(d)));
  {
    auto* p = new wxPanel(m_book);
    m_lunarYear = number(p, kivo::kLunarFirstYear, kivo::kLunarLastYear, "ID_SPINCTRL_LUNAR_YEAR");
    m_lunarMonth = choice(p, {}, "ID_CHOICE_LUNAR_MONTH");
    m_lunarDay = choice(p, lunarDays, "ID_CHOICE_LUNAR_DAY");
    // Another year can have another leap month, so the list is built again. The month selected so
    // far is looked up in the old list first and passed on, which keeps it selected where the new
    // year has it; without a valid selection it falls back to month 1.
    m_lunarYear->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) {
      const int i = m_lunarMonth->GetSelection();
      const bool known = i >= 0 && i < static_cast<int>(m_lunarMonths.size());
      ListLunarMonths(known ? m_lunarMonths[i].month : 1, known && m_lunarMonths[i].leap);
    });
    // TRANSLATORS: the row reads "农历: <year> 年 <month> <day>"; the lunar names stay Chinese.
    p->SetSizer(row({label(p, KivoTr("农历:"), "ID_STATICTEXT_LUNAR"), m_lunarYear,
                     label(p, KivoTr("年"), "ID_STATICTEXT_LUNAR_YEAR"), m_lunarMonth, m_lunarDay}));
    m_book->AddPage(p, KivoTr("农历每年"));
  }
  {
    auto* p = new wxPanel(m_book);
    m_lunarMonthDay = choice(p, lunarDays, "ID_CHOICE_LUNAR_MONTHDAY");
    p->SetSizer(row({label(p, KivoTr("每个农历月的:"), "ID_STATICTEXT_LUNAR_MONTH"), m_lunarMonthDay}));
    m_book->AddPage(p, KivoTr("农历每月"));
  }
  {
    auto* p = new wxPanel(m_book);
    auto* page = new wxBoxSizer(wxVERTICAL);
    m_weeks = number(p, 1, 520, "ID_SPINCTRL_WEEKS");
    m_weeksStart = picker(p, "ID_DATEPICKER_WEEKS");
    // TRANSLATORS: the row reads "每: <n> 周 开始日期: <date>".
    page->Add(row({label(p, KivoTr("每:"), "ID_STATICTEXT_WEEKS"), m_weeks,
                   label(p, KivoTr("周"), "ID_STATICTEXT_WEEKS2"),
                   label(p, KivoTr("开始日期:"), "ID_STATICTEXT_WEEKS3"), m_weeksStart}));
    auto* days = new wxBoxSizer(wxHORIZONTAL);
    // TRANSLATORS: the weekdays' short names in a weekly reminder's rule, Sunday "日" to Saturday "六".
    const wxString names[7] = {KivoTrCtx("weekday", "日"), KivoTrCtx("weekday", "一"),
                               KivoTrCtx("weekday", "二"), KivoTrCtx("weekday", "三"),
                               KivoTrCtx("weekday", "四"), KivoTrCtx("weekday", "五"),
                               KivoTrCtx("weekday", "六")};
    // Running from 1 to 7 and taking the remainder by 7 gives 1, 2, 3, 4, 5, 6, 0: Monday is shown
    // first and Sunday last, while names and slots are still indexed from Sunday as 0.
    for (int i = 1; i <= 7; ++i) {
      const int d = i % 7;
      const std::string name = "ID_CHECKBOX_WEEKS" + std::to_string(d);
      m_weeksDays[d] = new wxCheckBox(p, wxID_ANY, names[d], wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, name);
      days->Add(m_weeksDays[d], 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    }
    page->Add(days);
    p->SetSizer(page);
    m_book->AddPage(p, KivoTr("按几周"));
  }
  {
    auto* p = new wxPanel(m_book);
    p->SetSizer(row({label(p, KivoTr("每月的最后一天"), "ID_STATICTEXT_LASTDAY")}));
    m_book->AddPage(p, KivoTr("月末"));
  }
  {
    auto* p = new wxPanel(m_book);
    // Indexes 0 to 4 are the first to the fifth and index 5 is the last of the month, which the
    // form holds as -1. A new entry in between would break that mapping in ReadForm and ShowForm.
    wxArrayString nth;
    for (const wxString& n : {KivoTr("第一个"), KivoTr("第二个"), KivoTr("第三个"), KivoTr("第四个"),
                              KivoTr("第五个"), KivoTr("最后一个")})
      nth.Add(n);
    // Sunday comes first here, unlike the check boxes, so that the index is the weekday number
    // itself.
    wxArrayString weekdays;
    for (const wxString& w : {KivoTr("星期天"), KivoTr("星期一"), KivoTr("星期二"), KivoTr("星期三"),
                              KivoTr("星期四"), KivoTr("星期五"), KivoTr("星期六")})
      weekdays.Add(w);
    m_nth = choice(p, nth, "ID_CHOICE_NTH");
    m_nthWeekday = choice(p, weekdays, "ID_CHOICE_NTH_WEEKDAY");
    // TRANSLATORS: the row reads "每月: <第二个> <星期一>".
    p->SetSizer(row({label(p, KivoTr("每月:"), "ID_STATICTEXT_NTH"), m_nth, m_nthWeekday}));
    m_book->AddPage(p, KivoTr("按第几个"));
  }
  m_book->SetSelection(0);
  // Bound after the first SetSelection. ShowForm uses ChangeSelection, which sends no such event,
  // and therefore calls UpdateEndControls itself.
  m_book->Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    event.Skip();
    UpdateEndControls();
  });
  dateBox->Add(kivo::NoSmallerThan(m_book, wxSize(279, 87)), 1, wxEXPAND | wxALL, 3);
  {
    // The end of a repeat and the notice before each time.
    wxWindow* db = dateBox->GetStaticBox();
    m_end = choice(db, {}, "ID_CHOICE_END");
    // The order has to match the end values of ReminderForm, because UpdateEndControls compares
    // the index with OnDay and AfterCount.
    for (const wxString& e : {KivoTr("一直重复"), KivoTr("截止日期"), KivoTr("重复次数")}) m_end->Append(e);
    m_end->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateEndControls(); });
    m_endDate = picker(db, "ID_DATEPICKER_END");
    m_count = number(db, 1, 9999, "ID_SPINCTRL_COUNT");
    dateBox->Add(row({label(db, KivoTr("结束:"), "ID_STATICTEXT_END"), m_end, m_endDate, m_count,
                      label(db, KivoTr("次"), "ID_STATICTEXT_COUNT")}));
    m_notice = number(db, 0, 999, "ID_SPINCTRL_NOTICE");
    m_noticeUnit = choice(db, {}, "ID_CHOICE_NOTICE_UNIT");
    // The index is stored as the notice unit: 0 minutes, 1 hours, 2 days.
    for (const wxString& u : {KivoTr("分钟"), KivoTr("小时"), KivoTr("天")}) m_noticeUnit->Append(u);
    m_noticeAtTime = new wxCheckBox(db, wxID_ANY, KivoTr("到时再提醒"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, wxS("ID_CHECKBOX_ATTIME"));
    // TRANSLATORS: the row reads "提前: <n> <分钟> [到时再提醒]"; 0 is no notice.
    dateBox->Add(
        row({label(db, KivoTr("提前:"), "ID_STATICTEXT_NOTICE"), m_notice, m_noticeUnit, m_noticeAtTime}));
  }
  top->Add(dateBox, 0, wxEXPAND | wxALL, 5);

  // Content: the slider picks message or program.
  auto* contentBox = new wxStaticBoxSizer(wxHORIZONTAL, this, KivoTr("内容"));
  wxWindow* cb = contentBox->GetStaticBox();
  auto* typeColumn = new wxBoxSizer(wxVERTICAL);
  typeColumn->Add(label(cb, KivoTr("文本\n信息"), "ID_STATICTEXT3"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
  // A switch with two positions: 0 is the message, 1 the program. The value is also the form's
  // task type.
  m_slider = new wxSlider(cb, wxID_ANY, 0, 0, 1, wxDefaultPosition, wxDefaultSize, wxSL_VERTICAL,
                          wxDefaultValidator, wxS("ID_SLIDER_TASKTYPE"));
  kivo::SizeAtLeast(m_slider, 24, 39);
  // Both the end of a drag and a change of value refresh the panel. The update only sets states,
  // so running it twice does no harm.
  m_slider->Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent&) { UpdateContentControls(); });
  m_slider->Bind(wxEVT_SLIDER, &KivoSetRemind::OnSlider, this);
  typeColumn->Add(m_slider, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
  typeColumn->Add(label(cb, KivoTr("运行\n程序"), "ID_STATICTEXT4"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
  contentBox->Add(typeColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  contentBox->Add(kivo::NoSmallerThan(BuildContentPanel(cb), wxSize(150, 112)), 1, wxEXPAND | wxALL, 2);
  top->Add(contentBox, 0, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, KivoTr("确定"), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, wxS("wxID_OK"));
  auto* cancel = new wxButton(this, wxID_CANCEL, KivoTr("取消"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("wxID_CANCEL"));
  buttons->Add(ok, 1, wxALL, 5);
  buttons->Add(cancel, 1, wxALL, 5);
  top->Add(buttons, 0, wxEXPAND);
  // The handler does not skip the event, so the dialog's own closing on OK does not run and a
  // failed check leaves it open.
  ok->Bind(wxEVT_BUTTON, &KivoSetRemind::OnOK, this);

  m_spin->Bind(wxEVT_SPIN_UP, &KivoSetRemind::OnSpinUp, this);
  m_spin->Bind(wxEVT_SPIN_DOWN, &KivoSetRemind::OnSpinDown, this);
  SetSizer(top);
}

// Creates the message box and the program inputs in one panel, on top of each other;
// UpdateContentControls shows one set at a time.
wxWindow* KivoSetRemind::BuildContentPanel(wxWindow* parent) {
  auto* panel =
      new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANEL2"));
  m_programLabel = new wxStaticText(panel, wxID_ANY, KivoTr("选择程序:"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxS("ID_STATICTEXT15"));
  m_program = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, wxS("ID_TEXTCTRL1"));

  m_argumentsLabel = new wxStaticText(panel, wxID_ANY, KivoTr("参数:"), wxDefaultPosition, wxDefaultSize, 0,
                                      wxS("ID_STATICTEXT16"));
  m_arguments = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("ID_TEXTCTRL2"));
  auto* browse = new wxButton(panel, wxID_ANY, KivoTr("浏览..."), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("ID_BUTTON_BROWSE"));
  kivo::SizeAtLeast(browse, 51, 23);
  browse->Bind(wxEVT_BUTTON, &KivoSetRemind::OnBrowse, this);
  m_browse = browse;
  m_message = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE,
                             wxDefaultValidator, wxS("ID_TEXTCTRL3"));

  // The program's inputs indented as a column, the arguments row beneath;
  // the message box takes the same place.
  const int keep = wxRESERVE_SPACE_EVEN_IF_HIDDEN;
  auto* program = new wxBoxSizer(wxVERTICAL);
  // Reserving space for hidden controls keeps the panel's size the same whichever set is shown, so
  // the dialog does not jump when the slider moves.
  program->Add(m_programLabel, 0, wxLEFT | wxRIGHT | wxTOP | keep, 8);
  program->Add(kivo::NoSmallerThan(m_program, wxSize(208, -1), keep), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxTOP | keep, 8);
  auto* arguments = new wxBoxSizer(wxHORIZONTAL);
  arguments->Add(m_argumentsLabel, 0, wxALIGN_CENTER_VERTICAL | keep);
  arguments->Add(kivo::NoSmallerThan(m_arguments, wxSize(112, -1), keep), 1,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | keep, 4);
  arguments->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | keep, 4);
  program->Add(arguments, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP | keep, 8);
  // Lays both children over the same area, where a box sizer would put them side by side or one
  // below the other.
  auto* sizer = new kivo::OverlaySizer;
  sizer->Add(kivo::NoSmallerThan(m_message, wxSize(232, 96), keep), 1, wxEXPAND);
  sizer->Add(program, 1, wxEXPAND | keep);
  panel->SetSizer(sizer);
  return panel;
}

// Reads all pages, not just the selected one, and checks nothing. LoadRow relies on this to get a
// complete form to start from.
kivo::ReminderForm KivoSetRemind::ReadForm() const {
  kivo::ReminderForm f;
  f.hour = m_hour->GetValue();
  f.minute = m_minute->GetValue();
  f.page = m_book->GetSelection();
  ReadPicker(m_date, f.year, f.month, f.day);
  ReadPicker(m_startDate, f.startYear, f.startMonth, f.startDay);
  f.everyDays = m_everyDays->GetValue();
  for (int d = 0; d < 7; ++d) f.weekdays[d] = m_weekdays[d]->GetValue();
  f.monthDay = m_monthDay->GetValue();
  f.yearMonth = m_yearMonth->GetValue();
  f.yearDay = m_yearDay->GetValue();
  f.lunarYear = m_lunarYear->GetValue();
  // Month and leap flag come from the list behind the control, since a leap month shifts the
  // positions after it. Without a valid selection the form keeps its own defaults.
  if (const int i = m_lunarMonth->GetSelection(); i >= 0 && i < static_cast<int>(m_lunarMonths.size())) {
    f.lunarMonth = m_lunarMonths[i].month;
    f.lunarLeap = m_lunarMonths[i].leap;
  }
  // Index 0 is day 1. With nothing selected the index is -1, which gives 0; ShowForm brings that
  // back to 1.
  f.lunarDay = m_lunarDay->GetSelection() + 1;
  f.lunarMonthDay = m_lunarMonthDay->GetSelection() + 1;
  f.weeksInterval = m_weeks->GetValue();
  for (int d = 0; d < 7; ++d) f.weeksDays[d] = m_weeksDays[d]->GetValue();
  ReadPicker(m_weeksStart, f.weeksYear, f.weeksMonth, f.weeksDay);
  // Index 5 becomes -1, the last one of the month; the others move up by one, so index 1 is the
  // second.
  f.nth = m_nth->GetSelection() == 5 ? -1 : m_nth->GetSelection() + 1;
  f.nthWeekday = m_nthWeekday->GetSelection();
  f.end = m_end->GetSelection();
  ReadPicker(m_endDate, f.endYear, f.endMonth, f.endDay);
  f.count = m_count->GetValue();
  f.noticeAmount = m_notice->GetValue();
  f.noticeUnit = m_noticeUnit->GetSelection();
  f.noticeAtTime = m_noticeAtTime->GetValue();
  // These two have no control. They are carried from the last ShowForm, so that saving an edited
  // reminder does not lose them.
  f.countFrom = m_countFrom;
  f.firstDay = m_firstDay;
  f.taskType = m_slider->GetValue();
  f.message = m_message->GetValue();
  f.program = m_program->GetValue();
  f.arguments = m_arguments->GetValue();
  return f;
}

// The counterpart of ReadForm. ChangeValue is used for the text fields because it sends no change
// event. Indexes are clamped, so a form with odd values still leaves something selected in each
// list.
void KivoSetRemind::ShowForm(const kivo::ReminderForm& f) {
  m_hour->ChangeValue(f.hour);
  m_minute->ChangeValue(f.minute);
  // A page number outside the book is ignored and the present page stays.
  if (f.page >= 0 && f.page < static_cast<int>(m_book->GetPageCount())) m_book->ChangeSelection(f.page);
  m_date->SetValue(PickerDate(f.year, f.month, f.day));
  m_startDate->SetValue(PickerDate(f.startYear, f.startMonth, f.startDay));
  m_everyDays->SetValue(f.everyDays);
  for (int d = 0; d < 7; ++d) m_weekdays[d]->SetValue(f.weekdays[d]);
  m_monthDay->SetValue(f.monthDay);
  m_yearMonth->SetValue(f.yearMonth);
  m_yearDay->SetValue(f.yearDay);
  m_lunarYear->SetValue(f.lunarYear);
  // Has to come after the year is set, because it reads the year from the control; setting that
  // value from code does not trigger the handler that would rebuild the list.
  ListLunarMonths(f.lunarMonth, f.lunarLeap);
  // A day of 0 is treated as 1 and selects index 0; 31 is treated as 30 and selects index 29.
  m_lunarDay->SetSelection(std::clamp(f.lunarDay, 1, 30) - 1);
  m_lunarMonthDay->SetSelection(std::clamp(f.lunarMonthDay, 1, 30) - 1);
  m_weeks->SetValue(f.weeksInterval);
  for (int d = 0; d < 7; ++d) m_weeksDays[d]->SetValue(f.weeksDays[d]);
  m_weeksStart->SetValue(PickerDate(f.weeksYear, f.weeksMonth, f.weeksDay));
  // The reverse of ReadForm: -1 selects index 5, and 2 selects index 1.
  m_nth->SetSelection(f.nth == -1 ? 5 : std::clamp(f.nth, 1, 5) - 1);
  m_nthWeekday->SetSelection(std::clamp(f.nthWeekday, 0, 6));
  m_end->SetSelection(std::clamp(f.end, 0, 2));
  m_endDate->SetValue(PickerDate(f.endYear, f.endMonth, f.endDay));
  m_count->SetValue(f.count);
  m_notice->SetValue(f.noticeAmount);
  m_noticeUnit->SetSelection(std::clamp(f.noticeUnit, 0, 2));
  m_noticeAtTime->SetValue(f.noticeAtTime);
  m_countFrom = f.countFrom;
  m_firstDay = f.firstDay;
  // Page and kind of end are set by now, and both decide which of the end controls are usable.
  UpdateEndControls();
  m_slider->SetValue(f.taskType);
  m_message->ChangeValue(f.message);
  m_program->ChangeValue(f.program);
  m_arguments->ChangeValue(f.arguments);
}

// Fills the month list for the year in the control and selects the given month. If a leap month is
// asked for and the year lacks it, the ordinary month of the same number is taken: leap month 4 in
// a year with plain months 1 to 12 leaves exact at -1 and ordinary at 3, so the fourth entry is
// selected.
void KivoSetRemind::ListLunarMonths(int month, bool leap) {
  m_lunarMonths = kivo::LunarMonthsOf(m_lunarYear->GetValue());
  m_lunarMonth->Clear();
  // Starting ordinary at 0 means that a month number not in the list selects the first entry.
  int exact = -1, ordinary = 0;
  for (size_t i = 0; i < m_lunarMonths.size(); ++i) {
    m_lunarMonth->Append(m_lunarMonths[i].name);
    if (m_lunarMonths[i].month != month) continue;
    // An ordinary month wanted and found sets both variables; a leap month of the same number then
    // changes neither.
    if (!m_lunarMonths[i].leap) ordinary = static_cast<int>(i);
    if (m_lunarMonths[i].leap == leap) exact = static_cast<int>(i);
  }
  const int selected = exact >= 0 ? exact : ordinary;
  m_lunarMonth->SetSelection(selected);
}

// A single date has no end, so its end controls are greyed out. Their values stay and are still
// read by ReadForm, and return to use when a repeating page is chosen.
void KivoSetRemind::UpdateEndControls() {
  const bool repeats = m_book->GetSelection() != 0;
  m_end->Enable(repeats);
  m_endDate->Enable(repeats && m_end->GetSelection() == kivo::ReminderForm::OnDay);
  m_count->Enable(repeats && m_end->GetSelection() == kivo::ReminderForm::AfterCount);
}

// Fills the dialog from the stored reminder. A failure does not close it: the user still gets the
// form with its first values.
void KivoSetRemind::LoadRow() {
  TaskStore store;
  kivo::Reminder row;
  if (!store.SelectReminderById(m_taskId, row)) {
    // An absent row keeps the initial values; only a file that cannot be
    // opened is worth a word.
    if (store.OpenFailed()) m_prompts.Message(store.OpenFailureMessage());
    return;
  }
  // The row is laid over what the controls hold, so a field that LoadReminderForm leaves alone
  // keeps a usable value. Lists without a selection read as -1 or 0 here, and the clamps in
  // ShowForm turn that into their first entry.
  kivo::ReminderForm form = ReadForm();
  kivo::LoadReminderForm(row, form);
  ShowForm(form);
}

// Only visibility changes: text typed for the message is kept while the program is shown, and the
// other way round.
void KivoSetRemind::UpdateContentControls() {
  const bool program = m_slider->GetValue() == 1;
  for (wxWindow* w :
       {static_cast<wxWindow*>(m_programLabel), static_cast<wxWindow*>(m_program),
        static_cast<wxWindow*>(m_argumentsLabel), static_cast<wxWindow*>(m_arguments), m_browse})
    w->Show(program);
  m_message->Show(!program);
  // Hidden and shown children have changed, so the panel holding them is laid out again.
  m_message->GetParent()->Layout();
}

// Takes the number from the box the user clicked last, steps it within the limits of that kind of
// box, and writes it back without a leading zero, so 7 appears as "7".
void KivoSetRemind::Step(bool up) {
  wxTextCtrl* box = m_spinTarget == 0 ? m_hour : m_minute;
  const kivo::TimeBox which = m_spinTarget == 0 ? kivo::TimeBox::Hour : kivo::TimeBox::Minute;
  box->ChangeValue(wxString::Format("%d", kivo::StepTimeBox(which, kivo::TimeBoxValue(box->GetValue()), up)));
  // Without this the button would creep to 0 or 23 and then stop reporting steps in that
  // direction.
  m_spin->SetValue(kSpinRest);
}

// A click selects the whole number, so typing replaces it, and makes this box the target of the
// spin button. One handler serves both boxes and tells them apart by the event's object.
void KivoSetRemind::OnTimeBoxLeftDown(wxMouseEvent& event) {
  auto* box = static_cast<wxTextCtrl*>(event.GetEventObject());
  box->SetFocus();
  box->SelectAll();
  m_spinTarget = box == m_hour ? 0 : 1;
  // Not skipped: the toolkit would otherwise put the caret where the mouse
  // is and drop the selection.
}

void KivoSetRemind::OnSpinUp(wxSpinEvent&) {
  Step(true);
}
void KivoSetRemind::OnSpinDown(wxSpinEvent&) {
  Step(false);
}

// Works in one direction only: ticking adds Monday to Friday and leaves Saturday and Sunday as
// they are, and unticking clears nothing.
void KivoSetRemind::OnWorkday(wxCommandEvent&) {
  if (!m_workday->GetValue()) return;
  for (int d = 1; d <= 5; ++d) m_weekdays[d]->SetValue(true);
}

void KivoSetRemind::OnSlider(wxCommandEvent&) {
  UpdateContentControls();
}

// The field changes only when a file was chosen, so a cancelled choice keeps the path already
// entered.
void KivoSetRemind::OnBrowse(wxCommandEvent&) {
  wxString path;
  if (m_prompts.ChooseFile(m_fileDialog->GetMessage(), m_fileDialog->GetWildcard(), path))
    m_program->ChangeValue(path);
}

// Each step that fails returns with the dialog open and the input intact: first an invalid form,
// then a past time the user does not want to keep, then a failed save. Nothing is written before
// the first two have passed.
void KivoSetRemind::OnOK(wxCommandEvent&) {
  kivo::Reminder reminder;
  const kivo::FormProblem problem = kivo::BuildReminder(ReadForm(), reminder);
  // A reference into reminder, which BuildReminder has filled by now; it is used below for the
  // check against the clock's time.
  const TaskRecord& row = reminder.row;
  if (problem != kivo::FormProblem::None) {
    m_prompts.Message(kivo::FormProblemText(problem));
    // Puts the cursor in the field at fault, where the problem belongs to one field; for the rest
    // the message alone has to do.
    switch (problem) {
      case kivo::FormProblem::EmptyMessage:
        m_message->SetFocus();
        break;
      case kivo::FormProblem::EmptyProgram:
        m_program->SetFocus();
        break;
      case kivo::FormProblem::HourOutOfRange:
        m_hour->SetFocus();
        break;
      case kivo::FormProblem::MinuteOutOfRange:
        m_minute->SetFocus();
        break;
      default:
        break;
    }
    return;
  }
  // A one-time reminder that would never come: said before it is saved.
  if (kivo::IsPastOneTime(row, ClockNow()) &&
      !m_prompts.AskYesNo(kivo::PastOneTimeQuestion(), KivoTr("提示：")))
    return;

  // The file is opened for this save only, not held while the user is editing.
  TaskStore store;
  const bool saved =
      m_taskId != 0 ? store.UpdateReminder(m_taskId, reminder) : store.InsertReminder(reminder);
  // A file that could not be opened has a message of its own; for other failures the store's last
  // error is put into the text.
  if (!saved) {
    if (store.OpenFailed())
      m_prompts.Message(store.OpenFailureMessage());
    else
      m_prompts.Message(wxString::Format(KivoTr("提醒未能保存：%s"), wxString::FromUTF8(store.LastError())));
    return;
  }
  EndWith(wxID_OK);
}

// Serves both ways of showing the dialog. EndModal may only be called on a modal one; otherwise
// the dialog is hidden, not destroyed, and its owner can still read the return code set here.
void KivoSetRemind::EndWith(int code) {
  SetReturnCode(code);
  if (IsModal())
    EndModal(code);
  else
    Hide();
}
