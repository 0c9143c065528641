/*
 * Converts skin fonts to toolkit fonts and back, and skin colours to toolkit colours. Weight and
 * style travel as number codes, and a code without a case of its own gives the plain look.
 */
#include "ui/skin_font.h"

#include <algorithm>

namespace kivo {
namespace {
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 500;
}  // namespace

wxFont ToWxFont(const SkinFont& font) {
  // A size of 0 becomes 1 and one of 9000 becomes 500.
  wxFontInfo info(std::clamp(font.pointSize, kMinPoints, kMaxPoints));
  info.Family(wxFONTFAMILY_DEFAULT).FaceName(font.faceName);
  switch (font.weight) {
    case 91:
      info.Light();
      break;
    case 92:
      info.Bold();
      break;
    default:
      break;
  }
  switch (font.style) {
    case 93:
      info.Italic();
      break;
    case 94:
      info.Slant();
      break;
    default:
      break;
  }
  return wxFont(info);
}

SkinFont FromWxFont(const wxFont& font) {
  SkinFont out;
  out.faceName = font.GetFaceName();
  out.pointSize = font.GetPointSize();
  const int w = font.GetNumericWeight();
  // Toolkit weights collapse into three codes, so a round trip can change them: 500 gives 90, 600
  // gives 92 and 100 gives 91.
  out.weight = w >= wxFONTWEIGHT_SEMIBOLD ? 92 : (w <= wxFONTWEIGHT_LIGHT ? 91 : 90);
  switch (font.GetStyle()) {
    case wxFONTSTYLE_ITALIC:
      out.style = 93;
      break;
    case wxFONTSTYLE_SLANT:
      out.style = 94;
      break;
    default:
      out.style = 90;
      break;
  }
  return out;
}

wxColour ToWxColour(const Rgba& c) {
  return wxColour(c.red, c.green, c.blue, c.alpha);
}

}  // namespace kivo
