#pragma once
// UTF-16 texts, the form of the text in the pop-up's shared block.

#include <wx/string.h>

#include <string>
#include <string_view>

namespace kivo {

std::u16string ToUtf16(const wxString& text);
// A lone surrogate becomes U+FFFD.
wxString FromUtf16(std::u16string_view text);

// Length of the longest prefix of at most maxUnits code units that does not
// end inside a surrogate pair.
size_t Utf16PrefixLength(std::u16string_view text, size_t maxUnits);

// Number of UTF-16 code units of the text (characters beyond U+FFFF take two).
size_t Utf16Length(const wxString& text);

// The longest leading part of the text that fits into maxUnits UTF-16 code
// units without splitting a character (the unit notices are limited by).
wxString CutToUtf16Units(const wxString& text, size_t maxUnits);

}  // namespace kivo
