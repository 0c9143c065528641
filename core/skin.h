#pragma once
// The clock skin: a background picture and an ordered list of display
// elements, each a line of text made from the time by a strftime format.
// Stored as "Skin/<theme>/ClockSkin.xml" in the working folder.

#include "core/colour.h"

#include <wx/string.h>

#include <string>
#include <vector>

// Font of a display element as the skin files carry it: face, point size and
// the toolkit's numeric weight (90 normal, 91 light, 92 bold) and style codes
// (90 upright, 93 italic, 94 slanted).
struct SkinFont {
  wxString faceName;
  int pointSize = 12;
  int weight = 90;
  int style = 90;
};

// Defaults are those of a newly added element.
struct SkinElement {
  wxString name = wxS("新建");
  bool shown = true;
  SkinFont font;
  kivo::Rgba colour{255, 255, 255, 254};
  int x = 0;
  int y = 0;
  double align = 0.0;
  wxString content;
};

class KivoSkin {
 public:
  KivoSkin() = default;
  virtual ~KivoSkin() = default;

  // Reads the theme's skin file. A missing or broken file, or one without the
  // "ApplictionConfig" root, changes nothing but m_theme. Always true.
  bool Load(const wxString& theme);
  // Writes the skin to the file of m_theme, replacing it atomically. The
  // theme folder is not created.
  bool Save();

  wxString m_backgroundName;
  wxString m_regionCode;
  std::vector<SkinElement> m_elements;
  wxString m_theme;
};

namespace kivo {

// The theme used where the settings name none, or one that is refused.
inline constexpr char kDefaultTheme[] = "Default";

// Whether a theme name names one folder inside "Skin": not empty, no "/",
// not "." or "..". Names from outside (a command line) must pass this before
// they make a path.
bool IsPlainThemeName(const wxString& theme);

// "Skin/<theme>/<file>", relative to the working folder.
std::string ThemeFilePath(const wxString& theme, const wxString& file);
// A background name holding "/" is a path used as it stands; otherwise it is a
// file in the theme folder.
std::string BackgroundPath(const wxString& theme, const wxString& name);

// Whether the name can be an element tag that reads back unchanged.
bool IsValidElementName(const wxString& name);
// The name, made a valid tag when it is not one (invalid characters become
// "_", a leading "_" is added where the first one cannot start a name).
wxString ValidElementName(const wxString& name);

// The skin file's text for a skin, as Save writes it.
std::string SkinToXml(const KivoSkin& skin);

}  // namespace kivo

using kivo::BackgroundPath;
