/*
 * Checks the cutting and measuring of text in UTF-16 units, where a character outside the basic
 * plane takes two units, a surrogate pair. CutToUtf16Units must stay within the limit and never
 * leave half a pair, and each cut is measured again with Utf16Length.
 */
#include "core/utf16.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

wxString Repeat(const char* utf8, size_t n) {
  wxString s;
  for (size_t i = 0; i < n; ++i) s += wxString::FromUTF8(utf8);
  return s;
}

const char kHan[] = "\xE6\x97\xB6";            // 时, one unit
const char kAstral[] = "\xF0\x9F\x95\x90";     // 🕐, two units
const char kAstralHan[] = "\xF0\xA0\x80\x80";  // 𠀀, CJK extension B, two units

}  // namespace

TEST(Utf16, CutKeepsWholeCharactersWithinTheLimit) {
  // 62 single units and a pair make 64, so at 63 the pair is dropped whole and 62 remain. With 61
  // before it the pair just fits and only the z goes. Pairs alone can't fill an odd limit: 63
  // holds 31 of them, 62 units.
  const struct {
    const char* name;
    wxString text;
    size_t max;
    wxString expected;
  } cases[] = {
      {"empty", wxString(), 63, wxString()},
      {"short stays", "abc", 63, "abc"},
      {"exact fit", Repeat(kHan, 63), 63, Repeat(kHan, 63)},
      {"title of 70 CJK", Repeat(kHan, 70), 63, Repeat(kHan, 63)},
      {"text of 300", Repeat("x", 300), 255, Repeat("x", 255)},
      {"pair straddles the limit", Repeat(kHan, 62) + wxString::FromUTF8(kAstral), 63, Repeat(kHan, 62)},
      {"pair ends on the limit", Repeat(kHan, 61) + wxString::FromUTF8(kAstral) + "z", 63,
       Repeat(kHan, 61) + wxString::FromUTF8(kAstral)},
      {"only pairs, odd limit", Repeat(kAstralHan, 40), 63, Repeat(kAstralHan, 31)},
      {"only pairs, even limit", Repeat(kAstralHan, 200), 255, Repeat(kAstralHan, 127)},
      {"text pair straddles", Repeat("a", 254) + wxString::FromUTF8(kAstral) + "b", 255, Repeat("a", 254)},
      {"zero limit", "abc", 0, wxString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wxString cut = CutToUtf16Units(c.text, c.max);
    EXPECT_EQ(cut, c.expected);
    EXPECT_LE(Utf16Length(cut), c.max);
  }
}

TEST(Utf16, LengthCountsPairsTwice) {
  EXPECT_EQ(Utf16Length(wxString()), 0u);
  // One unit each for a and 时, two for the clock face.
  EXPECT_EQ(Utf16Length(wxString::FromUTF8("a\xE6\x97\xB6\xF0\x9F\x95\x90")), 4u);
}
