#pragma once
// KivoTipOption: the pop-up skin editor's dialog. Its parent, the pop-up in
// editor mode, is the live preview; closing the dialog in any way ends the
// program, and only OK writes the skin.

#include "tip/tip_skin_editor.h"

#include <wx/dialog.h>

class KivoTipFrame;
class wxChoice;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

class KivoTipOption : public wxDialog {
 public:
  KivoTipOption(KivoTipFrame* preview, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
  ~KivoTipOption() override;

  TipSkinEditor& Editor() { return m_editor; }

 private:
  void BuildControls();
  void OnInitDialog(wxInitDialogEvent& event);
  void OnMove(wxMoveEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnButtonTextKillFocus(wxFocusEvent& event);
  void OnMusicTextKillFocus(wxFocusEvent& event);
  void OnPictureBrowse(wxCommandEvent& event);
  void OnMusicBrowse(wxCommandEvent& event);

  KivoTipFrame* m_preview;
  kivo::Prompts& m_prompts;
  TipSkinEditor m_editor;
  wxTextCtrl* m_pictureText = nullptr;
  wxTextCtrl* m_musicText = nullptr;
  wxChoice* m_musicChoice = nullptr;
  wxSpinCtrl* m_textWrap = nullptr;
  wxSpinCtrl* m_textX = nullptr;
  wxSpinCtrl* m_textY = nullptr;
  wxTextCtrl* m_buttonText = nullptr;
  wxSpinCtrl* m_buttonX = nullptr;
  wxSpinCtrl* m_buttonY = nullptr;
};
