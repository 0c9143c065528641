/*
 * Repairs, cuts and decodes text bytes, and converts numbers with a decimal point whatever the
 * process locale. Repair and cutting both step through ValidSequenceLength, so they agree on what
 * a character is. DecodeTextFile picks a decoder by the leading mark; UTF-16 and UTF-32 values end
 * in AppendUtf8, which replaces what UTF-8 may not hold, so each route yields valid UTF-8. The
 * functions share no state.
 */
#include "core/text.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace kivo {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of s, 0 when invalid.
size_t ValidSequenceLength(std::string_view s) {
  // Plain char may be signed, so bytes are compared as unsigned. The caller must pass at least one
  // byte, since b(0) is read unchecked.
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  size_t len;
  // These bounds apply to the second byte only. Raising lo after E0 or F0 rejects overlong forms,
  // and lowering hi after F4 stops at U+10FFFF.
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; testing this first keeps b(1) and later
  // reads inside s.
  if (s.size() < len) return 0;
  if (b(1) < lo || b(1) > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC splits into 2, 02 and 2C here, giving E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  size_t i = 0;
  while (i + 1 < bytes.size()) {
    char32_t u = unit(i);
    i += 2;
    // A pair such as D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high surrogate
    // without its partner becomes U+FFFD in AppendUtf8, and the unit after it is decoded on its
    // own because i has not moved past it.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
      const char32_t lo = unit(i);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, u);
  }
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);  // odd trailing byte
  return out;
}

std::string DecodeUtf32(std::string_view bytes, bool bigEndian) {
  std::string out;
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    // Widened to char32_t before shifting, so a top byte of 0x80 or more does not reach an int's
    // sign bit.
    const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])); };
    const char32_t cp = bigEndian ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3))
                                  : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
    AppendUtf8(out, cp);
  }
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t n = ValidSequenceLength(bytes);
    if (n == 0) {
      out += kReplacement;
      // Dropping a single byte lets decoding resume at the next possible start: E2 82 41 gives two
      // replacements and then "A".
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.data(), n);
      bytes.remove_prefix(n);
    }
  }
  return out;
}

wxString FromUtf8Lossy(std::string_view bytes) {
  const std::string clean = SanitizeUtf8(bytes);
  return wxString::FromUTF8(clean.data(), clean.size());
}

size_t Utf8PrefixLength(std::string_view text, size_t maxBytes) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t n = ValidSequenceLength(text.substr(pos));
    // Invalid bytes end the prefix as well as the limit does. With maxBytes 3, "a€" gives 1,
    // because the three-byte sign would end at 4.
    if (n == 0 || pos + n > maxBytes) break;
    pos += n;
  }
  return pos;
}

std::string DecodeTextFile(std::string_view bytes) {
  using namespace std::string_view_literals;
  // The UTF-32 little-endian mark begins with the UTF-16 one, FF FE, so it must be tested first.
  // The sv suffix keeps the zero bytes that a plain C string would end at.
  if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) return DecodeUtf32(bytes.substr(4), true);
  if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) return DecodeUtf32(bytes.substr(4), false);
  if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return SanitizeUtf8(bytes.substr(3));
  if (StartsWith(bytes, "\xFE\xFF"sv)) return DecodeUtf16(bytes.substr(2), true);
  if (StartsWith(bytes, "\xFF\xFE"sv)) return DecodeUtf16(bytes.substr(2), false);
  return SanitizeUtf8(bytes);
}

int ParseCInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at each digit keeps the product from overflowing. The limit is one above INT_MAX so
    // that a negated value can reach INT_MIN; "-99999999999" gives -2147483648.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

double ParseCDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  text.remove_prefix(i);
  // from_chars does not accept a leading plus sign, though atof does.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text after the number is ignored, so "12px" reads as 12. The finite test is needed because
  // from_chars also parses "inf" and "nan".
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

std::string FormatFixed1(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  // Fixed notation of a huge value such as 1e300 does not fit the buffer and gives this text
  // instead.
  if (r.ec != std::errc()) return "0.0";
  return std::string(buf, r.ptr);
}

std::string FormatNumber(double value) {
  char buf[64];
  // Large values turn to exponent form: 1234567 becomes "1.23457e+06".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

bool ParseWholeLong(std::string_view text, long& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests matter: "12x" parses without error but stops before the end. It has then already
  // stored 12, so value counts only when the result is true.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseWholeDouble(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping short of the end fails here too, as with "1,5", which leaves 1 in value.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace kivo
