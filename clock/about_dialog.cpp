/*
 * Builds the about box in its constructor: controls first, then nested sizers that set the
 * window's size, then event bindings, focus and icons. The button handlers are bound by
 * identifiers shared between all instances of the dialog. The confirm button and Escape both end
 * in a close request, while the update button hands the web address to the default browser and
 * leaves the box open.
 */
#include "clock/about_dialog.h"

#include "core/translate.h"
#include "ui/dialog_layout.h"
#include "ui/program_icon.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/windowid.h>

const char* const kMakerWebAddress = "https://kivo.example.org/";

namespace {

// Control identifiers, taken once per process in the order of the controls.
struct AboutIds {
  wxWindowID logo = wxIdManager::ReserveId();
  wxWindowID textVersion = wxIdManager::ReserveId();
  wxWindowID textMaker = wxIdManager::ReserveId();
  wxWindowID textSite = wxIdManager::ReserveId();
  wxWindowID buttonUpdate = wxIdManager::ReserveId();
  wxWindowID buttonOk = wxIdManager::ReserveId();
};

// The identifiers are reserved on the first call rather than at program load, and later dialogs
// reuse the same set.
const AboutIds& Ids() {
  static const AboutIds ids;
  return ids;
}

}  // namespace

// The base is default-constructed, so Create must run before any control takes this as its parent.
KivoAboutDialog::KivoAboutDialog(wxWindow* parent, wxWindowID id) {
  const AboutIds& ids = Ids();
  Create(parent, id, KivoTr("关于 Kivo日历时钟"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  // Only a starting size: Fit below replaces it with what the sizers need.
  SetClientSize(335, 170);

  // Starts without a picture, holding a 45 by 35 place; the bitmap is set near the end.
  m_logo = new wxStaticBitmap(this, ids.logo, wxNullBitmap, wxDefaultPosition, wxSize(45, 35), 0,
                              wxS("ID_STATICBITMAP_LOGO"));
  // TRANSLATORS: %s is the version number (0.1.0).
  m_textVersion =
      new wxStaticText(this, ids.textVersion, wxString::Format(KivoTr("Kivo日历时钟 %s版"), KIVO_VERSION),
                       wxDefaultPosition, wxDefaultSize, 0, wxS("ID_STATICTEXT1"));
  m_textMaker = new wxStaticText(this, ids.textMaker, KivoTr("制作：Kivo 开发组"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxS("ID_STATICTEXT2"));
  m_textSite = new wxStaticText(this, ids.textSite, wxString::Format(KivoTr("网站：%s"), kMakerWebAddress),
                                wxDefaultPosition, wxDefaultSize, 0, wxS("ID_STATICTEXT3"));
  m_buttonUpdate = new wxButton(this, ids.buttonUpdate, KivoTr("检查更新"), wxDefaultPosition, wxDefaultSize,
                                0, wxDefaultValidator, wxS("ID_BUTTON_UPDATE"));
  m_buttonOk = new wxButton(this, ids.buttonOk, KivoTr("确定"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxS("ID_BUTTON_OK"));

  auto* texts = new wxBoxSizer(wxVERTICAL);
  texts->Add(m_textVersion, 0, wxALL, 5);
  texts->Add(m_textMaker, 0, wxALL, 5);
  texts->Add(m_textSite, 0, wxALL, 5);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(m_logo, 0, wxALL, 5);
  top->Add(texts, 0, wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_buttonUpdate, 0, wxALL, 5);
  // The spacer carries its own border, so the buttons stand 5 + (5 + 56 + 5) + 5 = 76 pixels
  // apart.
  buttons->Add(56, 20, 0, wxALL, 5);
  buttons->Add(m_buttonOk, 0, wxALL, 5);
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(top, 0, wxALL, 5);
  main->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);
  // The dialog now owns main and, through it, the nested sizers, so none is deleted by hand.
  SetSizer(main);
  main->Fit(this);
  main->SetSizeHints(this);

  Bind(wxEVT_BUTTON, &KivoAboutDialog::OnButtonUpdate, this, ids.buttonUpdate);
  Bind(wxEVT_BUTTON, &KivoAboutDialog::OnButtonOk, this, ids.buttonOk);
  // Escape works like "确定": a close request, as the close box makes too.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // The hook sees keys before the focused control does; without Skip, Tab and Enter would stop
    // here.
    if (event.GetKeyCode() == WXK_ESCAPE)
      Close(false);
    else
      event.Skip();
  });

  // Enter closes the box like "确定"; only a deliberate press opens a browser.
  m_buttonOk->MoveBeforeInTabOrder(m_buttonUpdate);
  m_buttonOk->SetDefault();
  m_buttonOk->SetFocus();

  m_logo->SetBitmap(kivo::ProgramIconBitmap(32));
  SetIcons(kivo::ProgramIcons());
  kivo::FitWhenShown(this);
}

KivoAboutDialog::~KivoAboutDialog() = default;

void KivoAboutDialog::OnButtonUpdate(wxCommandEvent&) {
  // Whether a browser opened is not reported.
  wxLogNull quiet;
  // The log suppressor above lasts until the function returns, so it has to be constructed before
  // this call.
  wxLaunchDefaultBrowser(kMakerWebAddress);
}

// wxDialog's default close handling ends a modal loop or hides a modeless box; it does not destroy
// the object, which stays with its creator.
void KivoAboutDialog::OnButtonOk(wxCommandEvent&) {
  Close(false);
}
