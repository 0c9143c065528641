#pragma once
// KivoTipFrame: the reminder pop-up. A borderless, always-on-top window whose
// whole look is composed from the tip skin: background, the reminder text in
// lines, and a framed caption that closes it; anywhere else it drags. It
// grows with its text up to a share of its monitor, then scrolls.

#include "core/tip_handoff.h"
#include "core/tip_skin.h"
#include "platform/music.h"
#include "ui/tip_picture.h"

#include <wx/frame.h>

#include <vector>

class KivoTipFrame : public wxFrame {
 public:
  // In the pop-up mode the text comes from the clock's shared block and the
  // skin's music plays; in the editor mode a sample text is shown.
  KivoTipFrame(wxWindow* parent, const wxString& theme, bool optionMode, wxWindowID id);
  ~KivoTipFrame() override;

  // Lays the text out for m_skin, composes the picture and shows it.
  bool Render();

  bool m_optionMode = false;
  KivoTipSkin m_skin;
  // The block's text (a shortened one), or the sample text in the editor.
  wxString m_text;
  // The reminders whole, when the clock handed them over so.
  std::vector<kivo::TipGroup> m_groups;
  double m_buttonTextWidth = 0;
  double m_buttonTextHeight = 0;

  // Brings the text back that many minutes from now (a one-time reminder
  // written into the reminder file) and closes the pop-up; false, with the
  // pop-up left open, when the reminder could not be written.
  bool Snooze(int minutes);

  // Moves the text by that many pixels (up: negative), within its length.
  void ScrollBy(double pixels);
  double ScrollPosition() const { return m_scroll; }
  const kivo::TipLayout& Layout() const { return m_layout; }

 private:
  void Place();
  void Compose();
  void StartMusic();
  // Stands in for the skin's background picture when it cannot be used.
  void UsePlainBackground();
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);

  kivo::platform::MusicPlayer m_music;
  kivo::TipLayout m_layout;
  double m_scroll = 0;
  int m_maxHeight = 0;  // of the pop-up on its monitor
};
