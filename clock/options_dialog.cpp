/*
 * Shows the options in two pages and passes each change to the OptionsModel, which previews it on
 * the clock through the host. The controls are created in the constructor but get their values
 * only in the init event, from one snapshot of the model. Theme, zoom and opacity go to the model
 * as they change, while the system page is read only in Conclude. Conclude is not called from
 * here: the dialog's owner calls it with the result after closing, while the controls still exist.
 */
#include "clock/options_dialog.h"

#include "clock/placement.h"
#include "clock/skin/skin_editor.h"
#include "core/translate.h"
#include "platform/layered_window.h"
#include "ui/dialog_layout.h"
#include "ui/named_controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace {

// The least sizes; the controls grow to what their texts need.
constexpr int kBookWidth = 313, kBookHeight = 330;
// Used twice: as the width the theme list is created with, and as its floor once the theme names
// are in.
constexpr int kThemeChoiceWidth = 208;

}  // namespace

// The model is built on m_host, so that member has to stay declared before m_model. Both pages are
// built before the handlers are bound, because the page builders fill in the control pointers used
// below.
KivoOption::KivoOption(wxWindow* parent, kivo::ClockHost& host)
    : wxDialog(parent, wxID_ANY, KivoTr("选项"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_host(host),
      m_model(m_host) {
  m_book = new wxListbook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_TOP, wxS("ID_LISTBOOK1"));
  m_book->AddPage(BuildAppearancePage(m_book), KivoTr("界面\n设置"), true);
  m_book->AddPage(BuildSystemPage(m_book), KivoTr("系统\n设置"), false);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(kivo::NoSmallerThan(m_book, wxSize(kBookWidth, kBookHeight)), 1, wxEXPAND | wxALL, 5);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(top);

  // The toolkit sends this event when the dialog is about to be shown, so the values are read from
  // the model then and not at construction.
  Bind(wxEVT_INIT_DIALOG, &KivoOption::OnInitOptions, this);
  m_choiceTheme->Bind(wxEVT_CHOICE, &KivoOption::OnThemeSelected, this);
  m_buttonModifyClockSkin->Bind(wxEVT_BUTTON, &KivoOption::OnModifyClockSkin, this);
  m_buttonModifyTipSkin->Bind(wxEVT_BUTTON, &KivoOption::OnModifyTipSkin, this);
  m_checkZoom->Bind(wxEVT_CHECKBOX, &KivoOption::OnZoomCheck, this);
  // This event comes at the end of a slider movement, not for each step of a drag, so the clock is
  // not redrawn at every position in between.
  m_sliderZoom->Bind(wxEVT_SCROLL_CHANGED, &KivoOption::OnZoomSlider, this);
  m_sliderOpacity->Bind(wxEVT_SCROLL_CHANGED, &KivoOption::OnOpacitySlider, this);
  m_buttonNtp->Bind(wxEVT_BUTTON, &KivoOption::OnNtpNow, this);
  m_ntpTimer.Bind(wxEVT_TIMER, &KivoOption::OnNtpTimer, this);
  kivo::FitWhenShown(this);
}

// The timer is bound to this dialog; stopping it keeps a pending tick from reaching one that is
// being destroyed.
KivoOption::~KivoOption() {
  m_ntpTimer.Stop();
}

// Each group's controls are children of its static box, not of the page, as wxWidgets wants for a
// wxStaticBoxSizer. That is why box is set anew for each group.
wxWindow* KivoOption::BuildAppearancePage(wxWindow* book) {
  auto* page =
      new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANEL1"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  auto* theme = new wxStaticBoxSizer(wxVERTICAL, page, KivoTr("主题"));
  wxWindow* box = theme->GetStaticBox();
  auto* choose = new wxBoxSizer(wxHORIZONTAL);
  choose->Add(kivo::NamedLabel(box, KivoTr("选择主题:"), wxS("ID_STATICTEXT5")), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_choiceTheme = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxSize(kThemeChoiceWidth, -1), 0, nullptr, 0,
                               wxDefaultValidator, wxS("ID_CHOICE_THEME"));
  choose->Add(m_choiceTheme, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  theme->Add(choose, 0, wxEXPAND);
  auto* editors = new wxBoxSizer(wxHORIZONTAL);
  m_buttonModifyClockSkin = kivo::NamedButton(box, KivoTr("修改时钟主题"), wxS("ID_BUTTON_MODIFYCLOCKSKIN"));
  m_buttonModifyTipSkin = kivo::NamedButton(box, KivoTr("修改提醒主题"), wxS("ID_BUTTON_MODIFYTIPSKIN"));
  editors->Add(m_buttonModifyClockSkin, 1, wxALL, 5);
  editors->Add(m_buttonModifyTipSkin, 1, wxALL, 5);
  theme->Add(editors, 0, wxEXPAND);
  sizer->Add(theme, 0, wxEXPAND | wxALL, 5);

  auto* zoom = new wxStaticBoxSizer(wxVERTICAL, page, KivoTr("缩放"));
  box = zoom->GetStaticBox();
  m_checkZoom = new wxCheckBox(box, wxID_ANY, KivoTr("允许缩放（不推荐）"), wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, wxS("ID_CHECKBOX_ZOOM"));
  zoom->Add(m_checkZoom, 0, wxALL, 5);
  auto* zoomRow = new wxBoxSizer(wxHORIZONTAL);
  // The value is a percentage from 50 to 200, starting at 100, which is what the labels ×0.5 and
  // ×2 at the ends stand for.
  m_sliderZoom = kivo::NamedSlider(box, 100, 50, 200, 227, wxS("ID_SLIDER_ZOOM"));
  kivo::AddBetweenLabels(zoomRow, box, wxS("×0.5"), wxS("ID_STATICTEXT1"), m_sliderZoom, wxS("×2"),
                         wxS("ID_STATICTEXT2"));
  zoom->Add(zoomRow, 0, wxEXPAND);
  sizer->Add(zoom, 0, wxEXPAND | wxALL, 5);

  auto* opacity = new wxStaticBoxSizer(wxHORIZONTAL, page, KivoTr("透明度"));
  box = opacity->GetStaticBox();
  // The value is opacity, but the labels give transparency: 50 of 255 is about 20% opaque, hence
  // 80% at the left, and 255 is 0%. The range stops at 50, so the clock cannot be made invisible
  // here.
  m_sliderOpacity = kivo::NamedSlider(box, 255, 50, 255, 97, wxS("ID_SLIDER_OPACITY"));
  kivo::AddBetweenLabels(opacity, box, wxS("80%"), wxS("ID_STATICTEXT3"), m_sliderOpacity, wxS("0%"),
                         wxS("ID_STATICTEXT4"));
  sizer->Add(opacity, 0, wxEXPAND | wxALL, 5);

  page->SetSizer(sizer);
  return page;
}

wxWindow* KivoOption::BuildSystemPage(wxWindow* book) {
  auto* page =
      new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANEL2"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  auto* options = new wxStaticBoxSizer(wxVERTICAL, page, KivoTr("选项"));
  wxWindow* box = options->GetStaticBox();
  auto* grid = new wxGridSizer(2);
  // The grid has two columns and fills row by row, so the order of the calls is the layout:
  // autostart and click-through first, chime and visibility below.
  const auto check = [&](const wxString& label, const wxString& name) {
    auto* c =
        new wxCheckBox(box, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    grid->Add(c, 0, wxALL, 5);
    return c;
  };
  m_checkAutorun = check(KivoTr("开机自动运行"), wxS("ID_CHECKBOX_AUTORUN"));
  m_checkShadow = check(KivoTr("有影无形 (鼠标穿透)"), wxS("ID_CHECKBOX_SHADOW"));
  // As in the clock's menu: where the desktop hands every click to the
  // clock, the box says so.
  auto* clock = wxDynamicCast(GetParent(), wxTopLevelWindow);
  // Without a top-level parent the box stays usable. A disabled box is still filled by
  // OnInitOptions and read by Conclude, so the stored choice passes through unchanged.
  if (clock && !kivo::platform::ClickThroughWorks(clock)) {
    m_checkShadow->SetLabel(KivoTr("有影无形（此桌面不支持）"));
    m_checkShadow->Disable();
  }
  m_checkRepeater = check(KivoTr("整点报时"), wxS("ID_CHECKBOX_REPEATER"));
  m_checkShowClock = check(KivoTr("显示时钟"), wxS("ID_CHECKBOX_SHOWCLOCK"));
  options->Add(grid, 0, wxEXPAND);
  sizer->Add(options, 0, wxEXPAND | wxALL, 5);

  auto* ntp = new wxStaticBoxSizer(wxHORIZONTAL, page, KivoTr("校时 (NTP)"));
  box = ntp->GetStaticBox();
  // A drop-down with an editable field, so a server that is not in the list can be typed.
  m_comboNtp = new wxComboBox(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxCB_DROPDOWN, wxDefaultValidator, wxS("ID_COMBOBOX_NTP"));
  m_buttonNtp = kivo::NamedButton(box, KivoTr("立即校时"), wxS("ID_BUTTON_NTP"));
  ntp->Add(m_comboNtp, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  ntp->Add(m_buttonNtp, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  sizer->Add(ntp, 0, wxEXPAND | wxALL, 5);

  page->SetSizer(sizer);
  return page;
}

void KivoOption::OnInitOptions(wxInitDialogEvent& event) {
  // Lets the dialog's own handling of the event go on too.
  event.Skip();
  const kivo::OptionsView v = m_model.Open();
  m_checkZoom->SetValue(v.zoomEnabled);
  m_sliderZoom->SetValue(v.zoomPercent);
  m_sliderZoom->Enable(v.zoomEnabled);
  m_sliderOpacity->SetValue(v.opacity);

  // Appended in the model's order, so that themeIndex points at the right entry; the selection can
  // only be set once the list is filled.
  for (const wxString& theme : v.themes) m_choiceTheme->Append(theme);
  m_choiceTheme->SetSelection(v.themeIndex);
  // Room for the longest theme name.
  kivo::SizeAtLeast(m_choiceTheme, kThemeChoiceWidth);
  // The list may just have grown, so the dialog's size is worked out again. PlaceBesideClock below
  // needs the final size.
  GetSizer()->SetSizeHints(this);

  m_checkShowClock->SetValue(v.showClock);
  m_checkRepeater->SetValue(v.chime);
  m_checkShadow->SetValue(v.clickThrough);
  m_checkAutorun->SetValue(v.autorun);

  m_comboNtp->SetValue(v.ntpServer);
  for (const wxString& server : v.ntpServers) m_comboNtp->Append(server);
  // At its size now, before it is shown: the preview on the clock shows.
  PlaceBesideClock(*this);
}

void KivoOption::OnThemeSelected(wxCommandEvent&) {
  if (m_choiceTheme->GetSelection() != wxNOT_FOUND) m_model.ChooseTheme(m_choiceTheme->GetStringSelection());
}

// The skin editor works on the host itself; the model is told the outcome whether it was accepted
// or cancelled.
void KivoOption::OnModifyClockSkin(wxCommandEvent&) {
  ModifyClockSkin editor(this, m_host);
  m_model.ClockSkinEdited(editor.ShowModal() == wxID_OK);
}

void KivoOption::OnModifyTipSkin(wxCommandEvent&) {
  m_model.EditTipSkin();
}

// The model decides both the percentage to show and whether zoom is on, so the slider follows its
// answers and not the check box.
void KivoOption::OnZoomCheck(wxCommandEvent&) {
  m_sliderZoom->SetValue(m_model.EnableZoom(m_checkZoom->GetValue()));
  m_sliderZoom->Enable(m_model.ZoomEnabled());
}

void KivoOption::OnZoomSlider(wxScrollEvent&) {
  m_model.SetZoomPercent(m_sliderZoom->GetValue());
}

void KivoOption::OnOpacitySlider(wxScrollEvent&) {
  m_model.SetOpacity(m_sliderOpacity->GetValue());
}

// The button stays off for five seconds, which keeps repeated clicks from starting one request
// after another. The delay is fixed and does not wait for the result.
void KivoOption::OnNtpNow(wxCommandEvent&) {
  m_buttonNtp->Disable();
  m_model.SetTimeNow(m_comboNtp->GetValue());
  m_ntpTimer.StartOnce(5000);
}

void KivoOption::OnNtpTimer(wxTimerEvent&) {
  m_buttonNtp->Enable();
}

void KivoOption::Conclude(int result) {
  // A cancel returns before any control is read, so changes on the system page are simply dropped.
  if (result != wxID_OK) {
    m_model.Restore();
    return;
  }
  // Only the system page is gathered here; theme, zoom and opacity reached the model while they
  // were being previewed.
  kivo::SystemChoices choices;
  choices.showClock = m_checkShowClock->GetValue();
  choices.ntpServer = m_comboNtp->GetValue();
  choices.chime = m_checkRepeater->GetValue();
  choices.clickThrough = m_checkShadow->GetValue();
  choices.autorun = m_checkAutorun->GetValue();
  m_model.Accept(choices);
}
