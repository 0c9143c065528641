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

}  // namespace kivo
