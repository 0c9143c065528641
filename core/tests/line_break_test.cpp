#include "core/line_break.h"
#include "core/utf16.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every character one pixel wide, a full-width one two (as the pop-up's
// fonts draw them, near enough to decide where lines end).
double Cells(std::u16string_view s) {
  double w = 0;
  for (char16_t c : s) w += (c >= 0x2E80 && c < 0xD800) || (c >= 0xFF00 && c < 0xFFEF) ? 2 : 1;
  return w;
}

std::vector<wxString> Broken(const wxString& text, double width) {
  std::vector<wxString> out;
  for (const std::u16string& line : kivo::BreakLines(kivo::ToUtf16(text), width, Cells))
    out.push_back(kivo::FromUtf16(line));
  return out;
}

}  // namespace

TEST(LineBreak, BreaksByWidthAtTheBreaksUnicodeAllows) {
  const struct {
    const wchar_t* text;
    double width;
    std::vector<const wchar_t*> lines;
  } cases[] = {
      // Closing punctuation never starts a line: "四。" moves down together.
      {L"一二三四。五六", 8, {L"一二三", L"四。五六"}},
      {L"一二三，四五", 6, {L"一二", L"三，四", L"五"}},
      // Opening punctuation never ends one.
      {L"一二三「四」", 8, {L"一二三", L"「四」"}},
      // Small kana and the prolonged sound mark stay with what they follow.
      {L"あいうぇお", 6, {L"あい", L"うぇお"}},
      {L"アアー", 5, {L"ア", L"アー"}},
      // Numbers and Latin words are never split; blanks at a line's end drop.
      {L"第0 / 2句", 5, {L"第0 /", L"2句"}},
      {L"总价 12345.67 元", 10, {L"总价", L"12345.67", L"元"}},
      {L"hello world foo", 11, {L"hello world", L"foo"}},
      {L"hello world foo", 10, {L"hello", L"world foo"}},
      {L"2024-03-07 14:00 开会", 11, {L"2024-03-07", L"14:00 开会"}},
      // Line feeds end lines; blank lines stay; a final one adds none.
      {L"a\nb", 80, {L"a", L"b"}},
      {L"a\n\nb\n", 80, {L"a", L"", L"b"}},
      {L"a\r\nb", 80, {L"a", L"b"}},
      {L"", 80, {}},
      // A word wider than a whole line is cut between characters.
      {L"abcdefgh ij", 3, {L"abc", L"def", L"gh", L"ij"}},
      // No width: only the line feeds break.
      {L"一二三四五\n六", 0, {L"一二三四五", L"六"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wxString(c.text) + wxString::Format(" at %g", c.width));
    std::vector<wxString> want;
    for (const wchar_t* l : c.lines) want.push_back(l);
    EXPECT_EQ(Broken(c.text, c.width), want);
  }
}

TEST(LineBreak, APairOrAnEmojiSequenceIsNeverCut) {
  const wxString smile = wxString::FromUTF8("\xF0\x9F\x98\x80");
  const wxString family =
      wxString::FromUTF8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");  // man ZWJ woman
  EXPECT_EQ(Broken(smile + smile + smile, 2), (std::vector<wxString>{smile, smile, smile}));
  EXPECT_EQ(Broken(family + family, 3), (std::vector<wxString>{family, family}));
}

TEST(LineBreak, LongTextsKeepEveryCharacter) {
  wxString text;
  for (int i = 0; i < 200; ++i) text += wxString::Format(wxS("第%d句，记得带上报告。"), i);
  wxString joined;
  for (const wxString& line : Broken(text, 30)) {
    EXPECT_LE(Cells(kivo::ToUtf16(line)), 30);
    EXPECT_FALSE(line.StartsWith(wxS("，")) || line.StartsWith(wxS("。"))) << line;
    joined += line;
  }
  EXPECT_EQ(joined, text);
}
