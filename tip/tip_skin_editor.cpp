/*
 * Writes each accepted change straight into the skin it was given by reference, then calls the
 * redraw callback if the look is affected. Refusals are reported through the prompts and leave the
 * stored value alone. Methods that return text tell the dialog what its field should show.
 */
#include "tip/tip_skin_editor.h"

#include "core/theme_import.h"
#include "core/translate.h"

// The skin and the prompts are kept as references and must outlive the editor. The callback must
// not be empty, as it is called unchecked.
TipSkinEditor::TipSkinEditor(KivoTipSkin& skin, std::function<void()> redraw, kivo::Prompts& prompts)
    : m_skin(skin), m_redraw(std::move(redraw)), m_prompts(prompts) {}

// The field must belong to m_skin and is set before the redraw, which reads it from there.
void TipSkinEditor::SetAndRedraw(int& field, int value) {
  field = value;
  m_redraw();
}

void TipSkinEditor::SetWrapChars(int value) {
  SetAndRedraw(m_skin.m_wrapChars, value);
}
void TipSkinEditor::SetTextX(int value) {
  SetAndRedraw(m_skin.m_textX, value);
}
void TipSkinEditor::SetTextY(int value) {
  SetAndRedraw(m_skin.m_textY, value);
}
void TipSkinEditor::SetButtonX(int value) {
  SetAndRedraw(m_skin.m_buttonX, value);
}
void TipSkinEditor::SetButtonY(int value) {
  SetAndRedraw(m_skin.m_buttonY, value);
}
void TipSkinEditor::SetPlayMode(int mode) {
  m_skin.m_playMode = mode;
}

// Only a truly empty text is refused; a single space counts as a caption.
wxString TipSkinEditor::CommitButtonText(const wxString& typed) {
  if (typed.empty()) {
    m_prompts.Message(KivoTr("抱歉，按钮文字不能为空。"));
    return m_skin.m_buttonText;
  }
  m_skin.m_buttonText = typed;
  m_redraw();
  return typed;
}

// Upper makes the check ignore case: "Song.Mp3" passes, "song.wav" does not.
void TipSkinEditor::CommitMusicName(const wxString& typed) {
  if (!typed.empty() && !typed.Upper().EndsWith(".MP3")) {
    m_prompts.Message(kivo::kMusicImport.wrongEnding());
    return;
  }
  m_skin.m_musicName = typed;
}

// The skin's font is both the starting value and the target, so nothing needs copying before the
// redraw.
void TipSkinEditor::ChooseTextFont() {
  if (m_prompts.ChooseFont(m_skin.m_textFont, m_skin.m_textFont)) m_redraw();
}

void TipSkinEditor::ChooseButtonFont() {
  if (m_prompts.ChooseFont(m_skin.m_buttonFont, m_skin.m_buttonFont)) m_redraw();
}

void TipSkinEditor::ChooseTextColour() {
  if (m_prompts.ChooseColour(m_skin.m_textColour, m_skin.m_textColour)) m_redraw();
}

void TipSkinEditor::ChooseButtonColour() {
  if (m_prompts.ChooseColour(m_skin.m_buttonColour, m_skin.m_buttonColour)) m_redraw();
}

// The new name is set and the background loaded before the redraw, which would otherwise show the
// old picture.
std::optional<wxString> TipSkinEditor::TakePicture(const wxString& path) {
  auto value = kivo::ImportIntoTheme(m_prompts, path, m_skin.m_theme, kivo::kPictureImport);
  if (!value) return value;
  m_skin.m_backgroundName = *value;
  m_skin.LoadBackground();
  m_redraw();
  return value;
}

std::optional<wxString> TipSkinEditor::TakeMusic(const wxString& path) {
  auto value = kivo::ImportIntoTheme(m_prompts, path, m_skin.m_theme, kivo::kMusicImport);
  if (value) m_skin.m_musicName = *value;
  return value;
}
