#pragma once
// Colours of skin elements: parsed from the texts skin files carry and
// written back in upper-case HTML form.

#include <wx/string.h>

#include <vector>

namespace kivo {

struct Rgba {
  unsigned char red = 0, green = 0, blue = 0, alpha = 254;
  bool operator==(const Rgba& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

// Accepts "#RRGGBB", "rgb(r, g, b)", "rgba(r, g, b, a)" and the English
// colour names of the toolkit's colour database (case-insensitive, GRAY for
// GREY). False leaves colour untouched.
bool ParseColour(const wxString& text, Rgba& colour);

struct NamedColour {
  const char* name;  // upper case, words separated by one blank
  unsigned char red, green, blue;
};

// Every colour name ParseColour knows, with its value.
std::vector<NamedColour> ColourNames();

// "#RRGGBB" with upper-case digits.
wxString FormatHtmlColour(const Rgba& colour);

}  // namespace kivo
