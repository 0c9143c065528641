/*
 * Converts between wxString and UTF-16 and cuts texts to a number of units. Both directions
 * replace lone surrogates with U+FFFD, and cutting goes through ToUtf16, the prefix length and
 * FromUtf16 in turn.
 */
#include "core/utf16.h"

namespace kivo {
namespace {

bool IsHighSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::u16string ToUtf16(const wxString& text) {
  std::u16string out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    const char32_t cp = c.GetValue();
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // U+1F600 leaves 0xF600 after the subtraction: the top bits give 0xD83D, the low ten 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else if (cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp)) {
      out += u'\uFFFD';
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

wxString FromUtf16(std::u16string_view text) {
  wxString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // The increment consumes the low half, so the loop does not meet it again as a lone
      // surrogate.
      out += wxUniChar(0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      out += wxUniChar(0xFFFD);
    } else {
      out += wxUniChar(u);
    }
  }
  return out;
}

size_t Utf16PrefixLength(std::u16string_view text, size_t maxUnits) {
  if (text.size() <= maxUnits) return text.size();
  // The text is longer than maxUnits here, so the index is valid; zero is tested first to keep it
  // from wrapping.
  return maxUnits > 0 && IsHighSurrogate(text[maxUnits - 1]) ? maxUnits - 1 : maxUnits;
}

size_t Utf16Length(const wxString& text) {
  return ToUtf16(text).size();
}

wxString CutToUtf16Units(const wxString& text, size_t maxUnits) {
  const std::u16string units = ToUtf16(text);
  return FromUtf16(std::u16string_view(units).substr(0, Utf16PrefixLength(units, maxUnits)));
}

}  // namespace kivo
