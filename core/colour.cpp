#include "core/colour.h"

#include <wx/arrstr.h>

#include <cstring>

namespace kivo {
namespace {

struct NamedColour {
  const char* name;
  unsigned char r, g, b;
};

// The toolkit's classic names, as older skins use them.
const NamedColour kNames[] = {
    {"BLACK", 0, 0, 0},          {"WHITE", 255, 255, 255},      {"RED", 255, 0, 0},
    {"GREEN", 0, 255, 0},        {"BLUE", 0, 0, 255},           {"YELLOW", 255, 255, 0},
    {"CYAN", 0, 255, 255},       {"MAGENTA", 255, 0, 255},      {"GREY", 128, 128, 128},
    {"GRAY", 128, 128, 128},     {"LIGHT GREY", 192, 192, 192}, {"DARK GREY", 47, 47, 47},
    {"NAVY", 35, 35, 142},       {"GOLD", 204, 127, 50},        {"PINK", 255, 192, 203},
    {"PURPLE", 176, 0, 255},     {"SKY BLUE", 50, 153, 204},    {"FOREST GREEN", 35, 142, 35},
    {"MAROON", 142, 35, 107},    {"ORANGE", 204, 50, 50},       {"ORANGE RED", 255, 0, 127},
    {"BROWN", 165, 42, 42},      {"LIGHT BLUE", 191, 216, 216}, {"MIDNIGHT BLUE", 47, 47, 79},
    {"VIOLET", 79, 47, 79},      {"WHEAT", 216, 216, 191},      {"TURQUOISE", 173, 234, 234},
};

int HexDigit(wxUniChar c) {
  const auto v = c.GetValue();
  if (v >= '0' && v <= '9') return static_cast<int>(v - '0');
  if (v >= 'a' && v <= 'f') return static_cast<int>(v - 'a' + 10);
  if (v >= 'A' && v <= 'F') return static_cast<int>(v - 'A' + 10);
  return -1;
}

// "r, g, b[, a])" with each component 0..255 (alpha may be 0..1 as well).
bool ParseComponents(const wxString& body, bool withAlpha, Rgba& out) {
  if (!body.EndsWith(")")) return false;
  wxString inner = body.Left(body.length() - 1);
  const wxArrayString parts = wxSplit(inner, ',', '\0');
  if (parts.size() != (withAlpha ? 4u : 3u)) return false;
  long v[3];
  for (int i = 0; i < 3; ++i) {
    if (!parts[i].Strip(wxString::both).ToLong(&v[i]) || v[i] < 0 || v[i] > 255) return false;
  }
  if (withAlpha) {
    double a;
    if (!parts[3].Strip(wxString::both).ToCDouble(&a) || a < 0 || a > 255) return false;
  }
  out.red = static_cast<unsigned char>(v[0]);
  out.green = static_cast<unsigned char>(v[1]);
  out.blue = static_cast<unsigned char>(v[2]);
  return true;
}

}  // namespace

bool ParseColour(const wxString& rawText, Rgba& colour) {
  const wxString text = rawText.Strip(wxString::both);
  Rgba parsed = colour;
  if (text.StartsWith("#")) {
    if (text.length() != 7) return false;
    int d[6];
    for (int i = 0; i < 6; ++i)
      if ((d[i] = HexDigit(text[i + 1])) < 0) return false;
    parsed.red = static_cast<unsigned char>(d[0] * 16 + d[1]);
    parsed.green = static_cast<unsigned char>(d[2] * 16 + d[3]);
    parsed.blue = static_cast<unsigned char>(d[4] * 16 + d[5]);
    colour = parsed;
    return true;
  }
  const wxString upper = text.Upper();
  wxString body;
  if (upper.StartsWith("RGBA(", &body)) {
    if (!ParseComponents(body, true, parsed)) return false;
  } else if (upper.StartsWith("RGB(", &body)) {
    if (!ParseComponents(body, false, parsed)) return false;
  } else {
    const auto name = upper.utf8_str();
    const NamedColour* hit = nullptr;
    for (const auto& n : kNames)
      if (std::strcmp(n.name, name.data()) == 0) hit = &n;
    if (!hit) return false;
    parsed.red = hit->r;
    parsed.green = hit->g;
    parsed.blue = hit->b;
  }
  colour = parsed;
  return true;
}

wxString FormatHtmlColour(const Rgba& c) {
  return wxString::Format("#%02X%02X%02X", c.red, c.green, c.blue);
}

}  // namespace kivo
