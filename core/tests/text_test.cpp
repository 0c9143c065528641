/*
 * Checks the text helpers on damaged or odd input: repairing and cutting UTF-8, decoding files by
 * their byte order mark, and reading and writing numbers. Each helper is called directly, mostly
 * from a table of inputs and expected results, and no state passes between tests.
 */
#include "core/text.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(Utf8, SanitizeReplacesEveryInvalidSequence) {
  // Each byte that is not part of a valid sequence gets its own U+FFFD, so a cut three-byte
  // character with two bytes left gives two marks and an encoded surrogate gives three. The
  // literal is split after \xFF because the hex escape would otherwise take in the b.
  const struct {
    std::string in, out;
  } cases[] = {
      {"abc", "abc"},
      {"\xE6\x97\xB6", "\xE6\x97\xB6"},  // 时
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                                     // stray byte
      {"\xE6\x97", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // cut character
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // astral
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SanitizeUtf8(c.in), c.out);
  }
  // wxString::FromUTF8 gives an empty string for invalid input; the lossy form must keep the rest.
  EXPECT_FALSE(FromUtf8Lossy("x\xFFy").empty());
}

TEST(Utf8, PrefixNeverSplitsACharacter) {
  const std::string s = "ab\xE6\x97\xB6\xF0\x9F\x98\x80";  // a b 时 😀
  // Indexed by the byte limit. 时 fills bytes 2 to 4, so limits 2 to 4 give 2 and limit 5 gives 5;
  // the last entry, 10, lies past the 9-byte end.
  const size_t expected[] = {0, 1, 2, 2, 2, 5, 5, 5, 5, 9, 9};
  for (size_t max = 0; max < std::size(expected); ++max) {
    SCOPED_TRACE(max);
    EXPECT_EQ(Utf8PrefixLength(s, max), expected[max]);
  }
}

TEST(TextFile, ByteOrderMarkSelectsTheEncoding) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded zero bytes. The UTF-32LE mark begins with the UTF-16LE mark FF
  // FE, so the longer one has to be tried first.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"plain", "X=\xE4\xBD\x8D"s},
      {"utf8 bom", "\xEF\xBB\xBFX=\xE4\xBD\x8D"s},
      {"utf16le",
       "\xFF\xFE"
       "X\0=\0\x4D\x4F"s},
      {"utf16be", "\xFE\xFF\0X\0=\x4F\x4D"s},
      {"utf32le", "\xFF\xFE\0\0X\0\0\0=\0\0\0\x4D\x4F\0\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTextFile(c.bytes), "X=\xE4\xBD\x8D");
  }
  // A surrogate pair and a lone surrogate in UTF-16.
  EXPECT_EQ(DecodeTextFile("\xFF\xFE\x3D\xD8\x00\xDE"s), "\xF0\x9F\x98\x80");
  EXPECT_EQ(DecodeTextFile("\xFF\xFE\x3D\xD8"s), "\xEF\xBF\xBD");
}

TEST(Numbers, CStyleConversions) {
  // Reading stops at the first character that does not fit. Integers out of range stick at the int
  // limits, while a double that overflows, such as 1e400, and nan both give 0.
  const struct {
    const char* text;
    int i;
    double d;
  } cases[] = {
      {"42", 42, 42},
      {"  -7px", -7, -7},
      {"", 0, 0},
      {"abc", 0, 0},
      {"+3", 3, 3},
      {"0.33", 0, 0.33},
      {"99999999999", 2147483647, 99999999999.0},
      {"-99999999999", -2147483647 - 1, -99999999999.0},
      {"nan", 0, 0},
      {"1e400", 1, 0},
      {"0.5x", 0, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCInt(c.text), c.i);
    EXPECT_DOUBLE_EQ(ParseCDouble(c.text), c.d);
  }
}

TEST(Numbers, FormattingUsesAPoint) {
  EXPECT_EQ(FormatFixed1(0.33), "0.3");
  EXPECT_EQ(FormatFixed1(0.5), "0.5");
  EXPECT_EQ(FormatFixed1(1), "1.0");
  EXPECT_EQ(FormatNumber(1.0), "1");
  EXPECT_EQ(FormatNumber(1.5), "1.5");
  // 0.01 has no exact binary form, yet no stray digits may show in the text.
  EXPECT_EQ(FormatNumber(110 * 0.01), "1.1");
  long l = 0;
  double d = 0;
  EXPECT_TRUE(ParseWholeLong(" 12 ", l));
  EXPECT_EQ(l, 12);
  // Unlike ParseCInt, which would take the 12, the whole-text parsers reject leftovers.
  EXPECT_FALSE(ParseWholeLong("12abc", l));
  EXPECT_FALSE(ParseWholeLong("", l));
  EXPECT_TRUE(ParseWholeDouble("0.75", d));
  EXPECT_DOUBLE_EQ(d, 0.75);
  EXPECT_FALSE(ParseWholeDouble("0,75", d));
}
