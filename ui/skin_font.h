#pragma once
// Skin fonts and colours as toolkit objects.

#include "core/skin.h"

#include <wx/colour.h>
#include <wx/font.h>

namespace kivo {

// The toolkit's font for a skin font: default family, the weight and style
// codes mapped, never underlined. Absurd point sizes are kept drawable.
wxFont ToWxFont(const SkinFont& font);
SkinFont FromWxFont(const wxFont& font);

wxColour ToWxColour(const Rgba& colour);

}  // namespace kivo
