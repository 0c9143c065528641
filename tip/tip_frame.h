#pragma once
// KivoTipFrame: the reminder pop-up. A borderless, always-on-top window whose
// whole look is composed from the tip skin: background, the reminder text in
// lines, and a framed caption that closes it; anywhere else it drags.

#include "core/tip_skin.h"
#include "platform/music.h"

#include <wx/frame.h>

class KivoTipFrame : public wxFrame {
 public:
  // In the pop-up mode the text comes from the clock's shared block and the
  // skin's music plays; in the editor mode a sample text is shown.
  KivoTipFrame(wxWindow* parent, const wxString& theme, bool optionMode, wxWindowID id);
  ~KivoTipFrame() override;

  // Composes the picture from m_skin and m_text and shows it.
  bool Render();

  bool m_optionMode = false;
  KivoTipSkin m_skin;
  wxString m_text;
  double m_buttonTextWidth = 0;
  double m_buttonTextHeight = 0;

  // Brings the text back that many minutes from now (a one-time reminder
  // written into the reminder file) and closes the pop-up; false, with the
  // pop-up left open, when the reminder could not be written.
  bool Snooze(int minutes);

 private:
  void StartMusic();
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnClose(wxCloseEvent& event);

  kivo::platform::MusicPlayer m_music;
};
