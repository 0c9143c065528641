#pragma once
// KivoTipSkin: the look of the reminder pop-up, stored as
// "Skin/<theme>/TipSkin.xml": a background picture, the music and how it
// plays, the reminder text's font, colour, place and characters per line,
// the close button's caption, font, colour and place, and a title.

#include "core/colour.h"
#include "core/picture.h"
#include "core/skin.h"

#include <wx/string.h>

#include <string>

class KivoTipSkin {
 public:
  // Stores the theme and reads its file.
  explicit KivoTipSkin(const wxString& theme);
  virtual ~KivoTipSkin() = default;

  // Reads the theme's file; an absent or broken file, or a theme name that is
  // not a plain folder name, leaves the fields as they are. Always true.
  bool Load();
  void LoadBackground();
  // Replaces the theme's file atomically; false when it could not be written.
  bool Save();

  wxString m_theme;
  wxString m_backgroundName;
  wxString m_musicName;
  int m_playMode = 0;  // 0 none, 1 once, 2 repeatedly
  SkinFont m_textFont;
  kivo::Rgba m_textColour{0, 0, 0, 254};
  int m_textX = 0;
  int m_textY = 0;
  int m_wrapChars = 0;
  SkinFont m_buttonFont;
  kivo::Rgba m_buttonColour{0, 0, 0, 254};
  int m_buttonX = 0;
  int m_buttonY = 0;
  wxString m_buttonText;
  // The title drawn on the picture ("标题", optional: a skin without it,
  // whose picture may carry its own words, shows none).
  bool m_hasTitle = false;
  SkinFont m_titleFont;
  kivo::Rgba m_titleColour{0, 0, 0, 254};
  int m_titleX = 0;
  int m_titleY = 0;
  wxString m_titleText;
  kivo::Picture m_background;
  // The background drawn at twice the pixels, when the skin ships one.
  kivo::Picture m_background2x;
  int m_bgWidth = 0;
  int m_bgHeight = 0;
};

namespace kivo {

// The file's text for a tip skin, as Save writes it.
std::string TipSkinToXml(const KivoTipSkin& skin);

// The captions as the pop-up shows them: the shipped words ("您有一个提醒",
// "知道了") in the user's language, any other as the skin has it.
wxString ShownTitle(const KivoTipSkin& skin);
wxString ShownButtonText(const KivoTipSkin& skin);

// Where the music is: a name starting with "/" is a full path, anything else
// lies in the theme folder.
std::string MusicPath(const wxString& theme, const wxString& name);

// What the pop-up does with a play mode: 0 plays nothing, 2 repeats, and any
// other value a file may hold plays once. The values match the editor's
// choices.
enum class MusicPlay { None = 0, Once = 1, Repeat = 2 };
MusicPlay PlayModeEffect(int playMode);

}  // namespace kivo
