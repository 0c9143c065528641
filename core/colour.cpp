/*
 * Turns colour texts into Rgba values and back, with a fixed table of names as its only data.
 * ParseColour trims the text and picks one of three readings: hex digits after "#", a bracketed
 * component list, or a name looked up in the table. Each reading fills a working copy that reaches
 * the caller only on success, so a failed parse changes nothing. No reading sets alpha, which
 * therefore stays what the caller had.
 */
#include "core/colour.h"

#include <wx/arrstr.h>

#include <cstring>

namespace kivo {
namespace {

// The toolkit's colour database, name for name and value for value (a test
// against the toolkit compares the two), so that a skin means the same
// colour to the clock as to any program of the toolkit.
const NamedColour kNames[] = {
    {"AQUAMARINE", 112, 219, 147},
    {"BLACK", 0, 0, 0},
    {"BLUE", 0, 0, 255},
    {"BLUE VIOLET", 159, 95, 159},
    {"BROWN", 165, 42, 42},
    {"CADET BLUE", 95, 159, 159},
    {"CORAL", 255, 127, 0},
    {"CORNFLOWER BLUE", 66, 66, 111},
    {"CYAN", 0, 255, 255},
    {"DARK GREEN", 47, 79, 47},
    {"DARK GREY", 47, 47, 47},
    {"DARK OLIVE GREEN", 79, 79, 47},
    {"DARK ORCHID", 153, 50, 204},
    {"DARK SLATE BLUE", 107, 35, 142},
    {"DARK SLATE GREY", 47, 79, 79},
    {"DARK TURQUOISE", 112, 147, 219},
    {"DIM GREY", 84, 84, 84},
    {"FIREBRICK", 142, 35, 35},
    {"FOREST GREEN", 35, 142, 35},
    {"GOLD", 204, 127, 50},
    {"GOLDENROD", 219, 219, 112},
    {"GREEN", 0, 255, 0},
    {"GREEN YELLOW", 147, 219, 112},
    {"GREY", 128, 128, 128},
    {"INDIAN RED", 79, 47, 47},
    {"KHAKI", 159, 159, 95},
    {"LIGHT BLUE", 191, 216, 216},
    {"LIGHT GREY", 192, 192, 192},
    {"LIGHT MAGENTA", 255, 119, 255},
    {"LIGHT STEEL BLUE", 143, 143, 188},
    {"LIME GREEN", 50, 204, 50},
    {"MAGENTA", 255, 0, 255},
    {"MAROON", 142, 35, 107},
    {"MEDIUM AQUAMARINE", 50, 204, 153},
    {"MEDIUM BLUE", 50, 50, 204},
    {"MEDIUM FOREST GREEN", 107, 142, 35},
    {"MEDIUM GOLDENROD", 234, 234, 173},
    {"MEDIUM GREY", 100, 100, 100},
    {"MEDIUM ORCHID", 147, 112, 219},
    {"MEDIUM SEA GREEN", 66, 111, 66},
    {"MEDIUM SLATE BLUE", 127, 0, 255},
    {"MEDIUM SPRING GREEN", 127, 255, 0},
    {"MEDIUM TURQUOISE", 112, 219, 219},
    {"MEDIUM VIOLET RED", 219, 112, 147},
    {"MIDNIGHT BLUE", 47, 47, 79},
    {"NAVY", 35, 35, 142},
    {"ORANGE", 204, 50, 50},
    {"ORANGE RED", 255, 0, 127},
    {"ORCHID", 219, 112, 219},
    {"PALE GREEN", 143, 188, 143},
    {"PINK", 255, 192, 203},
    {"PLUM", 234, 173, 234},
    {"PURPLE", 176, 0, 255},
    {"RED", 255, 0, 0},
    {"SALMON", 111, 66, 66},
    {"SEA GREEN", 35, 142, 107},
    {"SIENNA", 142, 107, 35},
    {"SKY BLUE", 50, 153, 204},
    {"SLATE BLUE", 0, 127, 255},
    {"SPRING GREEN", 0, 255, 127},
    {"STEEL BLUE", 35, 107, 142},
    {"TAN", 219, 147, 112},
    {"THISTLE", 216, 191, 216},
    {"TURQUOISE", 173, 234, 234},
    {"VIOLET", 79, 47, 79},
    {"VIOLET RED", 204, 50, 153},
    {"WHEAT", 216, 216, 191},
    {"WHITE", 255, 255, 255},
    {"YELLOW", 255, 255, 0},
    {"YELLOW GREEN", 153, 204, 50},
};

// Value 0..15 of a hex digit in either case, or -1 for any other character. Comparing the full
// code point keeps non-ASCII digits out.
int HexDigit(wxUniChar c) {
  const auto v = c.GetValue();
  if (v >= '0' && v <= '9') return static_cast<int>(v - '0');
  if (v >= 'a' && v <= 'f') return static_cast<int>(v - 'a' + 10);
  if (v >= 'A' && v <= 'F') return static_cast<int>(v - 'A' + 10);
  return -1;
}

// "r, g, b[, a])" with each component 0..255 (alpha may be 0..1 as well).
bool ParseComponents(const wxString& body, bool withAlpha, Rgba& out) {
  // The bracket must be the last character, so "1, 2, 3);" is refused; the caller has already
  // trimmed blanks after it.
  if (!body.EndsWith(")")) return false;
  wxString inner = body.Left(body.length() - 1);
  // The '\0' turns off wxSplit's default backslash escape, so every comma separates.
  const wxArrayString parts = wxSplit(inner, ',', '\0');
  if (parts.size() != (withAlpha ? 4u : 3u)) return false;
  long v[3];
  for (int i = 0; i < 3; ++i) {
    // ToLong accepts only a text that is a number as a whole: "12.5", "50%" and an empty part all
    // fail here.
    if (!parts[i].Strip(wxString::both).ToLong(&v[i]) || v[i] < 0 || v[i] > 255) return false;
  }
  if (withAlpha) {
    // ToCDouble expects a decimal point whatever the user's locale, so "0.5" reads the same
    // everywhere. The value is only checked, not stored in out.
    double a;
    if (!parts[3].Strip(wxString::both).ToCDouble(&a) || a < 0 || a > 255) return false;
  }
  // The range check above makes these casts lossless, and out is first written here, after every
  // check has passed.
  out.red = static_cast<unsigned char>(v[0]);
  out.green = static_cast<unsigned char>(v[1]);
  out.blue = static_cast<unsigned char>(v[2]);
  return true;
}

// Expects upper-case text with single blanks, as the table has it. The result points into the
// static table, so it stays valid.
const NamedColour* FindExactName(const wxString& upper) {
  const auto name = upper.utf8_str();
  for (const auto& n : kNames)
    if (std::strcmp(n.name, name.data()) == 0) return &n;
  return nullptr;
}

// The database spells grey with an E; the A spelling is taken as well.
const NamedColour* FindName(const wxString& upper) {
  if (const NamedColour* hit = FindExactName(upper)) return hit;
  wxString grey = upper;
  // Replace returns the number of replacements, so a name without GRAY ends here as unknown; "DARK
  // GRAY" is looked up again as "DARK GREY".
  return grey.Replace("GRAY", "GREY") ? FindExactName(grey) : nullptr;
}

}  // namespace

std::vector<NamedColour> ColourNames() {
  return {std::begin(kNames), std::end(kNames)};
}

bool ParseColour(const wxString& rawText, Rgba& colour) {
  const wxString text = rawText.Strip(wxString::both);
  // Starts from the caller's colour so that its alpha carries over.
  Rgba parsed = colour;
  if (text.StartsWith("#")) {
    // Exactly "#" and six digits; the short form "#F70" is refused. The check also keeps the
    // indexing below within the text.
    if (text.length() != 7) return false;
    int d[6];
    for (int i = 0; i < 6; ++i)
      if ((d[i] = HexDigit(text[i + 1])) < 0) return false;
    // Two digits make one component: "#FF7F00" gives 15 * 16 + 15 = 255, then 7 * 16 + 15 = 127,
    // then 0.
    parsed.red = static_cast<unsigned char>(d[0] * 16 + d[1]);
    parsed.green = static_cast<unsigned char>(d[2] * 16 + d[3]);
    parsed.blue = static_cast<unsigned char>(d[4] * 16 + d[5]);
    colour = parsed;
    return true;
  }
  const wxString upper = text.Upper();
  wxString body;
  // StartsWith puts what follows the prefix into body. The bracket is part of the prefix, so
  // "RGB(" cannot match an "RGBA(" text, and "rgb (" falls through to the names.
  if (upper.StartsWith("RGBA(", &body)) {
    if (!ParseComponents(body, true, parsed)) return false;
  } else if (upper.StartsWith("RGB(", &body)) {
    if (!ParseComponents(body, false, parsed)) return false;
  } else {
    const NamedColour* hit = FindName(upper);
    if (!hit) return false;
    parsed.red = hit->red;
    parsed.green = hit->green;
    parsed.blue = hit->blue;
  }
  colour = parsed;
  return true;
}

// Alpha is not written, so parsing the result restores only red, green and blue. Each component is
// padded to two digits: 255, 127, 0 gives "#FF7F00".
wxString FormatHtmlColour(const Rgba& c) {
  return wxString::Format("#%02X%02X%02X", c.red, c.green, c.blue);
}

}  // namespace kivo
