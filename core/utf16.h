#pragma once
// Lengths and cuts of texts counted in UTF-16 code units, the unit of the
// fixed-size text fields that notices are limited by.

#include <wx/string.h>

#include <cstddef>

namespace kivo {

// Number of UTF-16 code units of the text (characters beyond U+FFFF take two).
size_t Utf16Length(const wxString& text);

// The longest leading part of the text that fits into maxUnits UTF-16 code
// units without splitting a character.
wxString CutToUtf16Units(const wxString& text, size_t maxUnits);

}  // namespace kivo
