#pragma once
// What the pop-up skin editor does with each change, apart from its
// controls: the edited skin is the preview's own, and every change of the
// look redraws the preview.

#include "core/prompts.h"
#include "core/tip_skin.h"

#include <functional>
#include <optional>

class TipSkinEditor {
 public:
  TipSkinEditor(KivoTipSkin& skin, std::function<void()> redraw, kivo::Prompts& prompts);

  void SetWrapChars(int value);
  void SetTextX(int value);
  void SetTextY(int value);
  void SetButtonX(int value);
  void SetButtonY(int value);
  void SetPlayMode(int mode);  // no redraw: nothing visible changes

  // The caption after the user left its field with this text: an empty one
  // is refused and the old caption comes back.
  wxString CommitButtonText(const wxString& typed);
  // An empty name or one ending in ".mp3" is taken; anything else is refused
  // and the name stays as it was.
  void CommitMusicName(const wxString& typed);

  void ChooseTextFont();
  void ChooseButtonFont();
  void ChooseTextColour();
  void ChooseButtonColour();

  // A file the user chose in the browse dialogs; the value for the text
  // field, or nothing when it was refused.
  std::optional<wxString> TakePicture(const wxString& path);
  std::optional<wxString> TakeMusic(const wxString& path);

  bool Save() { return m_skin.Save(); }

 private:
  void SetAndRedraw(int& field, int value);

  KivoTipSkin& m_skin;
  std::function<void()> m_redraw;
  kivo::Prompts& m_prompts;
};
