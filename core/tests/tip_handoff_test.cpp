/*
 * Checks the text form in which reminder groups and a pair of coordinates are written and read
 * back, and the splitting of reminders into paragraphs for display. Encoder and decoder are first
 * tested as a pair, then the decoder alone on malformed input, where it must fail and leave no
 * groups.
 */
#include "core/tip_handoff.h"
#include "core/tip_text.h"

#include <gtest/gtest.h>

using kivo::TipGroup;

TEST(TipHandoff, GroupsComeBackWholeWhateverTheirTextsHold) {
  wxString longText;
  for (int i = 0; i < 3000; ++i) longText += wxS("长");
  // A text is written after its length in bytes, so it can hold line feeds or a line like @14:00
  // without ending its group. 开会 counts as 6, not 2.
  const std::vector<TipGroup> groups = {
      {13, 58, {wxS("开会")}},
      {14,
       0,
       {longText, wxS("两行\n的提醒"), wxS(""), wxS("12 3\n@14:00\n"),
        wxString::FromUTF8("\xF0\x9F\x98\x80")}},
  };
  const std::string bytes = kivo::EncodeTipGroups(groups);
  EXPECT_EQ(bytes.substr(0, 26), "KivoTip 1\n@13:58\n6 开会\n");
  std::vector<TipGroup> read;
  ASSERT_TRUE(kivo::DecodeTipGroups(bytes, read));
  EXPECT_EQ(read, groups);
}

TEST(TipHandoff, AnythingElseReadsAsNothing) {
  // With "2 a" the two bytes are a and the line feed, and none is left to close the text; with "1
  // ab" the b stands where the line feed belongs. The 20-digit length exceeds 64 bits.
  const char* bad[] = {
      "",
      "KivoTip 2\n@14:00\n1 a\n",
      "KivoTip 1\n1 a\n",     // a text outside any group
      "KivoTip 1\n@24:00\n",  // no such minute
      "KivoTip 1\n@14:60\n",
      "KivoTip 1\n@1400\n",
      "KivoTip 1\n@14:00\n2 a\n",   // shorter than it says
      "KivoTip 1\n@14:00\n1 ab\n",  // longer
      "KivoTip 1\n@14:00\n1 a",     // no line feed after it
      "KivoTip 1\n@14:00\n-1 a\n",
      "KivoTip 1\n@14:00\n99999999999999999999 a\n",
      "KivoTip 1\n@14:00\nx a\n",
  };
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    // The old group shows that a failed read also clears its output.
    std::vector<TipGroup> read = {{1, 2, {"old"}}};
    EXPECT_FALSE(kivo::DecodeTipGroups(b, read));
    EXPECT_TRUE(read.empty());
  }
  std::vector<TipGroup> read;
  EXPECT_TRUE(kivo::DecodeTipGroups("KivoTip 1\n", read));
  EXPECT_TRUE(read.empty());
}

TEST(TipHandoff, ThePlaceIsTwoIntegers) {
  int x = 0, y = 0;
  EXPECT_TRUE(kivo::ParseTipPlace(kivo::FormatTipPlace(-1280, 400), x, y));
  EXPECT_EQ(x, -1280);
  EXPECT_EQ(y, 400);
  for (const char* bad : {"", "1", "1,", ",2", "1,2,3", "a,b", "1 ,2", "99999999999,1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(kivo::ParseTipPlace(bad, x, y));
  }
}

TEST(TipParagraphs, GroupsReadAsListsUnderTheirOwnTrailers) {
  using P = kivo::TipParagraph;
  // Two texts in a group are numbered, a single one is not, and a line feed inside a text does not
  // split it.
  const std::vector<P> shown =
      kivo::TipParagraphsOf(std::vector<TipGroup>{{9, 5, {wxS("A"), wxS("B\nC")}}, {14, 0, {wxS("开会")}}},
                            wxS("(Reminder time: %.2d:%.2d)"));
  const std::vector<P> want = {{wxS("1、"), wxS("A")},
                               {wxS("2、"), wxS("B\nC")},
                               {wxS(""), wxS("(Reminder time: 09:05)")},
                               {wxS(""), wxS("开会")},
                               {wxS(""), wxS("(Reminder time: 14:00)")}};
  EXPECT_EQ(shown, want);
  // The block's text: each line, a number and "、" as the lead.
  const std::vector<P> plain =
      kivo::TipParagraphsOf(wxS("1、A\n2、\n12、B\n(提醒时间: 14:00)"), wxS("(Reminder time: %.2d:%.2d)"));
  const std::vector<P> wantPlain = {{wxS("1、"), wxS("A")},
                                    {wxS(""), wxS("2、")},
                                    {wxS("12、"), wxS("B")},
                                    {wxS(""), wxS("(Reminder time: 14:00)")}};
  EXPECT_EQ(plain, wantPlain);
}
