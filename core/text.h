#pragma once
// Text helpers: UTF-8 repair and cutting, byte-order-mark decoding and the
// locale-independent number conversions used by the INI and XML files.

#include <wx/string.h>

#include <string>
#include <string_view>

namespace kivo {

// Returns the bytes with every invalid UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// Decodes UTF-8 that may be broken; never returns an empty string for a
// non-empty input, unlike wxString::FromUTF8.
wxString FromUtf8Lossy(std::string_view bytes);

// Length of the longest prefix of valid UTF-8 text of at most maxBytes that
// ends on a character boundary.
size_t Utf8PrefixLength(std::string_view text, size_t maxBytes);

// Turns a text file's bytes into UTF-8: a byte-order mark (UTF-8, UTF-16 or
// UTF-32, either byte order) selects the encoding, otherwise UTF-8 is assumed.
// Invalid sequences become U+FFFD.
std::string DecodeTextFile(std::string_view bytes);

// The C library's atoi, but clamped to the int range instead of undefined on
// overflow: leading white space, an optional sign, digits; 0 when none.
int ParseCInt(std::string_view text);

// The C library's atof in the "C" locale; anything that is not a finite
// number reads as 0.
double ParseCDouble(std::string_view text);

// Formats with a point whatever the process locale: "%.1f".
std::string FormatFixed1(double value);

// Compact text of a setting with up to six significant digits ("1", "1.5",
// "0.75"), with a point whatever the process locale.
std::string FormatNumber(double value);

// Strict whole-text conversions for settings: surrounding blanks allowed,
// nothing else. Return false when the text is not a number.
bool ParseWholeLong(std::string_view text, long& value);
bool ParseWholeDouble(std::string_view text, double& value);

}  // namespace kivo
