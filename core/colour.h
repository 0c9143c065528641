#pragma once
// Colours of skin elements: parsed from the texts skin files carry and
// written back in upper-case HTML form.

#include <wx/string.h>

namespace kivo {

struct Rgba {
  unsigned char red = 0, green = 0, blue = 0, alpha = 254;
  bool operator==(const Rgba& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

// Accepts "#RRGGBB", "rgb(r, g, b)", "rgba(r, g, b, a)" and common English
// colour names (case-insensitive). False leaves colour untouched.
bool ParseColour(const wxString& text, Rgba& colour);

// "#RRGGBB" with upper-case digits.
wxString FormatHtmlColour(const Rgba& colour);

}  // namespace kivo
