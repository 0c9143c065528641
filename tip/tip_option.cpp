/*
 * Builds the skin editor's dialog and turns its controls' events into calls on m_editor, which
 * works directly on the preview's skin. BuildControls creates and wires the controls, and
 * OnInitDialog later fills them from the skin, so the skin is the one copy of the settings and the
 * controls only mirror it. Spin fields, the list and the font and colour buttons act at once,
 * while the two editable text fields are committed when they lose focus. OK saves the skin first;
 * OK, Cancel and the window's close box all end in OnClose, which destroys the preview and this
 * dialog with it.
 */
#include "tip/tip_option.h"

#include "core/translate.h"
#include "platform/layer_shell.h"
#include "platform/layered_window.h"
#include "tip/tip_frame.h"
#include "ui/dialog_layout.h"

#include <wx/button.h>

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <algorithm>
#include <functional>

// The preview must be non-null and is also the parent window. The editor holds a reference to its
// skin and the redraw callback keeps the raw pointer, so neither may be used once the preview is
// gone. m_editor is built from m_prompts, so m_prompts has to stay declared before it in the
// class.
KivoTipOption::KivoTipOption(KivoTipFrame* preview, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxDialog(preview, id, KivoTr("提示窗口选项"), pos, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_preview(preview),
      m_prompts(kivo::UserPrompts()),
      m_editor(
          preview->m_skin, [preview] { preview->Render(); }, m_prompts) {
  // Comes before the bindings because the handlers use the control pointers, which are null until
  // this has run.
  BuildControls();
  Bind(wxEVT_INIT_DIALOG, &KivoTipOption::OnInitDialog, this);
  Bind(wxEVT_MOVE, &KivoTipOption::OnMove, this);
  Bind(wxEVT_CLOSE_WINDOW, &KivoTipOption::OnClose, this);
  kivo::FitWhenShown(this);
}

KivoTipOption::~KivoTipOption() = default;

// Lays out three titled groups and a button row from top to bottom, then connects the events. The
// small helpers capture locals by reference and serve only while this function runs; anything an
// event handler needs later must be captured by value.
void KivoTipOption::BuildControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The group's controls take the static box as parent, not the dialog, which is why the code
  // below keeps asking for GetStaticBox().
  const auto group = [&](const wxString& title) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
    return box;
  };
  const auto row = [](wxStaticBoxSizer* box) {
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    box->Add(r, 0, wxEXPAND | wxALL, 2);
    return r;
  };
  const auto label = [&](wxWindow* parent, const wxString& text, const char* name) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
  };
  // Starts at 0 and accepts 0 to max; the real value arrives in OnInitDialog.
  const auto spin = [&](wxWindow* parent, int width, const char* name, int max) {
    auto* s = new wxSpinCtrl(parent, wxWindow::NewControlId(), "0", wxDefaultPosition, wxSize(width, 21),
                             wxSP_ARROW_KEYS, 0, max, 0, name);
    return s;
  };
  const auto button = [&](wxWindow* parent, const wxString& text, int width, const char* name) {
    return new wxButton(parent, wxWindow::NewControlId(), text, wxDefaultPosition, wxSize(width, 23), 0,
                        wxDefaultValidator, name);
  };
  // The sizes are the smallest a control gets: GTK's drop-down lists and
  // spin fields need more room than that to show their text and arrows.
  // A text field learns its frame only once shown: its width is a floor
  // beneath the size it asks for then.
  const auto place = [](wxBoxSizer* r, wxWindow* w, int proportion = 0) {
    if (dynamic_cast<wxTextCtrl*>(w)) {
      const wxSize least(w->GetSize().x, -1);
      // Clears the field's own minimum, so that the size it asks for is worked out afresh and the
      // floor alone holds the old width.
      w->SetMinSize(wxDefaultSize);
      r->Add(kivo::NoSmallerThan(w, least), proportion, wxALIGN_CENTER_VERTICAL | wxALL, 2);
      return;
    }
    // The larger width wins: a list created 82 wide whose best width is 110 gets a minimum of 110,
    // while one needing only 60 keeps 82. The -1 leaves the height to the toolkit.
    w->SetMinSize(wxSize(std::max(w->GetSize().x, w->GetBestSize().x), -1));
    r->Add(w, proportion, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  };

  // Background: picture and music.
  wxStaticBoxSizer* background = group(KivoTr("背景"));
  wxWindow* bgBox = background->GetStaticBox();
  wxBoxSizer* r = row(background);
  place(r, label(bgBox, KivoTr("图片:"), "ID_STATICTEXT1"));
  // Read-only: the picture changes only through the browse button, whereas the music name below
  // can also be typed.
  m_pictureText = new wxTextCtrl(bgBox, wxWindow::NewControlId(), wxEmptyString, wxDefaultPosition,
                                 wxSize(203, 21), wxTE_READONLY, wxDefaultValidator, "ID_TEXTCTRL_PIC");
  place(r, m_pictureText, 1);
  wxButton* picBrowse = button(bgBox, KivoTr("浏览..."), 70, "ID_BUTTON_PICBROWSE");
  place(r, picBrowse);
  r = row(background);
  place(r, label(bgBox, KivoTr("音乐:"), "ID_STATICTEXT2"));
  m_musicText = new wxTextCtrl(bgBox, wxWindow::NewControlId(), wxEmptyString, wxDefaultPosition,
                               wxSize(114, 21), 0, wxDefaultValidator, "ID_TEXTCTRL_MUSIC");
  place(r, m_musicText, 1);
  wxButton* musicBrowse = button(bgBox, KivoTr("浏览..."), 60, "ID_BUTTON_MUSICBROWSE");
  place(r, musicBrowse);
  // The order matters: the index goes to SetPlayMode as the mode, and OnInitDialog selects by the
  // number PlayModeEffect gives. Reordering the entries would change what a choice means.
  const wxString modes[] = {KivoTr("不播放"), KivoTr("播放一次"), KivoTr("重复播放")};
  m_musicChoice = new wxChoice(bgBox, wxWindow::NewControlId(), wxDefaultPosition, wxSize(82, 21), 3, modes,
                               0, wxDefaultValidator, "ID_CHOICE_MUSIC");
  m_musicChoice->SetSelection(0);
  place(r, m_musicChoice);

  // A row of font and colour buttons, and a row "坐标: X: [] Y: []".
  struct Names {
    // Filled by position in the two calls below. The names are all plain strings, so swapping two
    // would compile and quietly give controls each other's names.
    const char *font, *colour, *coordLabel, *xLabel, *x, *yLabel, *y;
    int xWidth, yWidth;
  };
  // Hands the controls back through its reference parameters. firstRow is returned as well, so the
  // caller can add its own fields after the font and colour buttons: the wrap count for the text,
  // the caption for the button.
  const auto styleRows = [&](wxStaticBoxSizer* box, const Names& n, wxBoxSizer*& firstRow, wxButton*& font,
                             wxButton*& colour, wxSpinCtrl*& x, wxSpinCtrl*& y) {
    wxWindow* parent = box->GetStaticBox();
    firstRow = row(box);
    font = button(parent, KivoTr("字体"), 55, n.font);
    colour = button(parent, KivoTr("颜色"), 55, n.colour);
    place(firstRow, font);
    place(firstRow, colour);
    wxBoxSizer* second = row(box);
    place(second, label(parent, KivoTr("坐标:"), n.coordLabel));
    place(second, label(parent, wxS("X:"), n.xLabel));
    x = spin(parent, n.xWidth, n.x, 1000);
    place(second, x);
    place(second, label(parent, wxS("Y:"), n.yLabel));
    y = spin(parent, n.yWidth, n.y, 1000);
    place(second, y);
  };

  // The reminder text.
  wxStaticBoxSizer* text = group(KivoTr("提醒信息"));
  wxButton *textFont, *textColour;
  styleRows(text,
            {"ID_BUTTON_TEXTFONT", "ID_BUTTON_TEXTCOLOUR", "ID_STATICTEXT3", "ID_STATICTEXT4",
             "ID_SPINCTRL_TEXTX", "ID_STATICTEXT5", "ID_SPINCTRL_TEXTY", 49, 44},
            r, textFont, textColour, m_textX, m_textY);
  // TRANSLATORS: the row reads "每: <n> 字换行", a line break after every n characters.
  place(r, label(text->GetStaticBox(), KivoTrCtx("wrap", "每:"), "ID_STATICTEXT6"));
  m_textWrap = spin(text->GetStaticBox(), 44, "ID_SPINCTRL_TEXTWRAP", 100);
  place(r, m_textWrap);
  place(r, label(text->GetStaticBox(), KivoTr("字换行"), "ID_STATICTEXT7"));

  // The button.
  wxStaticBoxSizer* btn = group(KivoTr("按钮信息"));
  wxButton *btnFont, *btnColour;
  styleRows(btn,
            {"ID_BUTTON_BTNFONT", "ID_BUTTON_BTNCOLOUR", "ID_STATICTEXT8", "ID_STATICTEXT9",
             "ID_SPINCTRL_BTNX", "ID_STATICTEXT10", "ID_SPINCTRL_BTNY", 44, 45},
            r, btnFont, btnColour, m_buttonX, m_buttonY);
  place(r, label(btn->GetStaticBox(), KivoTr("按钮文字:"), "ID_STATICTEXT11"));
  m_buttonText =
      new wxTextCtrl(btn->GetStaticBox(), wxWindow::NewControlId(), wxEmptyString, wxDefaultPosition,
                     wxSize(101, 21), 0, wxDefaultValidator, "ID_TEXTCTRL_BTNTEXT");
  place(r, m_buttonText);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxWindow::NewControlId(), KivoTr("确定"), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, "ID_BUTTON_OK");
  auto* cancel = new wxButton(this, wxWindow::NewControlId(), KivoTr("取消"), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, "ID_BUTTON_CANCEL");
  buttons->Add(ok, 1, wxALL, 5);
  buttons->Add(cancel, 1, wxALL, 5);
  top->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(top);

  // The handler outlives this function, so it holds copies of the control pointer and the setter,
  // not references to them.
  const auto onSpin = [](wxSpinCtrl* control, std::function<void(int)> set) {
    control->Bind(wxEVT_SPINCTRL, [control, set](wxSpinEvent&) { set(control->GetValue()); });
  };
  onSpin(m_textWrap, [this](int v) { m_editor.SetWrapChars(v); });
  onSpin(m_textX, [this](int v) { m_editor.SetTextX(v); });
  onSpin(m_textY, [this](int v) { m_editor.SetTextY(v); });
  onSpin(m_buttonX, [this](int v) { m_editor.SetButtonX(v); });
  onSpin(m_buttonY, [this](int v) { m_editor.SetButtonY(v); });
  m_musicChoice->Bind(wxEVT_CHOICE,
                      [this](wxCommandEvent&) { m_editor.SetPlayMode(m_musicChoice->GetSelection()); });
  textFont->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_editor.ChooseTextFont(); });
  btnFont->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_editor.ChooseButtonFont(); });
  textColour->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_editor.ChooseTextColour(); });
  btnColour->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_editor.ChooseButtonColour(); });
  // Committing on leaving the field, not at each keystroke, lets the user empty the caption while
  // retyping it without the refusal cutting in.
  m_buttonText->Bind(wxEVT_KILL_FOCUS, &KivoTipOption::OnButtonTextKillFocus, this);
  m_musicText->Bind(wxEVT_KILL_FOCUS, &KivoTipOption::OnMusicTextKillFocus, this);
  picBrowse->Bind(wxEVT_BUTTON, &KivoTipOption::OnPictureBrowse, this);
  musicBrowse->Bind(wxEVT_BUTTON, &KivoTipOption::OnMusicBrowse, this);
  ok->Bind(wxEVT_BUTTON, &KivoTipOption::OnOK, this);
  cancel->Bind(wxEVT_BUTTON, &KivoTipOption::OnCancel, this);
}

// ChangeValue, SetValue and SetSelection send no change events, so filling the controls neither
// writes to the skin nor redraws the preview. An odd play mode therefore stays in the skin until
// the user picks another.
void KivoTipOption::OnInitDialog(wxInitDialogEvent& event) {
  event.Skip();
  const KivoTipSkin& skin = m_preview->m_skin;
  m_pictureText->ChangeValue(skin.m_backgroundName);
  m_musicText->ChangeValue(skin.m_musicName);
  // A value outside the choices shows what the pop-up will do with it.
  m_musicChoice->SetSelection(static_cast<int>(kivo::PlayModeEffect(skin.m_playMode)));
  m_textWrap->SetValue(skin.m_wrapChars);
  m_textX->SetValue(skin.m_textX);
  m_textY->SetValue(skin.m_textY);
  m_buttonText->ChangeValue(skin.m_buttonText);
  m_buttonX->SetValue(skin.m_buttonX);
  m_buttonY->SetValue(skin.m_buttonY);
}

// Keeps the preview at the dialog's left, level with its top, whenever the dialog moves. With the
// dialog at x = 800 and a background 300 wide, the preview goes to x = 500; near the left screen
// edge the result may be negative.
void KivoTipOption::OnMove(wxMoveEvent& event) {
  event.Skip();
  // Where the compositor places the editor, its place is not known.
  if (!kivo::platform::WindowsPlaceable()) return;
  const wxPoint at = GetScreenPosition();
  kivo::platform::PlaceWindow(m_preview, at.x - m_preview->m_skin.m_bgWidth, at.y);
}

// Ignores the event, so a close cannot be refused here. The dialog needs no Destroy of its own,
// being a child of the preview.
void KivoTipOption::OnClose(wxCloseEvent&) {
  // The preview is the program's top window: destroying it ends the editor.
  m_preview->Destroy();
}

// Save writes the skin as it stands and does not read the fields, so typed text counts only once
// its focus handler has committed it.
void KivoTipOption::OnOK(wxCommandEvent&) {
  // The dialog stays open when the file could not be written: the user is
  // told, and may try again or give the changes up.
  if (!m_editor.Save()) {
    m_prompts.Message(
        wxString::Format(KivoTr("提醒主题未能保存到 %s，更改仍未生效。"),
                         wxString::FromUTF8(kivo::ThemeFilePath(m_preview->m_skin.m_theme, "TipSkin.xml"))));
    return;
  }
  Close(false);
}

// Nothing is rolled back: the edits sit in the preview's skin in memory, which goes when the
// preview is destroyed.
void KivoTipOption::OnCancel(wxCommandEvent&) {
  Close(false);
}

// The editor answers with the caption to show. If the field was emptied and the old caption was
// "OK", it returns "OK", which differs from the field and is put back. Skip lets the native
// control finish handling the loss of focus.
void KivoTipOption::OnButtonTextKillFocus(wxFocusEvent& event) {
  const wxString shown = m_editor.CommitButtonText(m_buttonText->GetValue());
  if (shown != m_buttonText->GetValue()) m_buttonText->ChangeValue(shown);
  event.Skip();
}

void KivoTipOption::OnMusicTextKillFocus(wxFocusEvent& event) {
  m_editor.CommitMusicName(m_musicText->GetValue());
  event.Skip();
}

void KivoTipOption::OnPictureBrowse(wxCommandEvent&) {
  wxString path;
  if (!m_prompts.ChooseFile(KivoTr("选择背景图片"), KivoTr("PNG 图片(*.png)|*.png"), path)) return;
  // The field shows the value the editor returns, not the chosen path; a refused file leaves the
  // old text standing.
  if (const auto value = m_editor.TakePicture(path)) m_pictureText->ChangeValue(*value);
}

void KivoTipOption::OnMusicBrowse(wxCommandEvent&) {
  wxString path;
  if (!m_prompts.ChooseFile(KivoTr("选择音乐"), KivoTr("MP3 音乐(*.mp3)|*.mp3"), path)) return;
  // ChangeValue does not commit anything itself, but this text passes through CommitMusicName when
  // the field next loses focus.
  if (const auto value = m_editor.TakeMusic(path)) m_musicText->ChangeValue(*value);
}
