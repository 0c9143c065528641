/*
 * Checks how a group of reminders due at one minute becomes the pop-up's text: numbered lines, a
 * trailer with the time, and a cut at a fixed number of UTF-16 code units that splits no
 * character. The UTF-16 conversions are checked as well. The last case follows reminders along
 * another path, where they stay separate and uncut and can be turned into snoozed rows.
 */
#include "core/remind/popup_text.h"

#include "core/utf16.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// textCount has to agree with the entries, so it is counted here; type 0 is a text, 1 a program.
DaySchedule Group(std::initializer_list<ScheduleEntry> entries) {
  DaySchedule s;
  s.entries = entries;
  for (const auto& e : entries) s.textCount += e.type == 0;
  return s;
}

ScheduleEntry Text(const wxString& content) {
  return {0, content};
}
ScheduleEntry Program(const wxString& content) {
  return {1, content};
}

// A high half followed by a low half is stepped over as a pair, so a low half met by the loop
// itself has no partner: D83D DE00 passes, DE00 alone does not.
bool HasLoneSurrogate(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const bool high = s[i] >= 0xD800 && s[i] <= 0xDBFF, low = s[i] >= 0xDC00 && s[i] <= 0xDFFF;
    if (low) return true;
    if (high && (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)) return true;
    if (high) ++i;
  }
  return false;
}

}  // namespace

// Numbers appear from two texts on and count texts, not entries. A group without texts gives an
// empty string, without even the trailer. The wide strings holding a NUL are given with their
// length, since a plain C string would end at it.
TEST(PopupText, TextsOfAGroup) {
  const struct {
    const char* name;
    DaySchedule group;
    int hour, minute;
    std::u16string text;
  } cases[] = {
      {"one text", Group({Text(wxS("开会"))}), 14, 0, u"开会\n(提醒时间: 14:00)"},
      {"two texts", Group({Text("A"), Text("B")}), 9, 5, u"1、A\n2、B\n(提醒时间: 09:05)"},
      {"one text beside programs", Group({Program("\"/bin/a\""), Text("A"), Program("\"/bin/b\"")}), 9, 5,
       u"A\n(提醒时间: 09:05)"},
      {"numbers skip programs", Group({Text("A"), Program("\"/bin/a\""), Text("B"), Text("C")}), 23, 59,
       u"1、A\n2、B\n3、C\n(提醒时间: 23:59)"},
      {"only programs", Group({Program("\"/bin/a\"")}), 9, 5, u""},
      {"unknown types are ignored", Group({{5, "five"}, Text("A")}), 0, 0, u"A\n(提醒时间: 00:00)"},
      {"contents are not formats", Group({Text("100% %s"), Text("line\nbreak")}), 7, 3,
       u"1、100% %s\n2、line\nbreak\n(提醒时间: 07:03)"},
      {"astral characters", Group({Text(wxString::FromUTF8("\xF0\x9F\x98\x80"))}), 12, 0,
       u"\U0001F600\n(提醒时间: 12:00)"},
      {"a NUL ends a line", Group({Text(wxString(L"A\0B", 3))}), 14, 0, u"A\nB\n(提醒时间: 14:00)"},
      {"NULs in several texts", Group({Text(wxString(L"A\0\0B", 4)), Text(wxString(L"C\0", 2))}), 14, 0,
       u"1、A\n\nB\n2、C\n\n(提醒时间: 14:00)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildPopupText(c.group, c.hour, c.minute), c.text);
  }
}

// The block holds 255 code units and a terminator: longer texts lose the end
// of their contents, never a half character or the trailer.
TEST(PopupText, LongTextsAreCutToTheBlock) {
  const std::u16string trailer = u"(提醒时间: 14:00)";
  const wxString astral = wxString::FromUTF8("\xF0\x9F\x98\x80");
  // The trailer takes 13 units, so 241 letters and a line break fill 255 exactly. A cut text also
  // needs the mark and its line break, which leaves 240 units: 120 pairs fit, but after a leading
  // letter just 119, hence 254.
  const struct {
    const char* name;
    DaySchedule group;
    size_t length;
  } cases[] = {
      {"fits exactly", Group({Text(wxString('a', 255 - 13 - 1))}), 255},
      {"ascii", Group({Text(wxString('a', 10000))}), 255},
      {"cjk", Group({Text(wxString(wxUniChar(0x4E2D), 300))}), 255},
      {"astral, even cut",
       Group({Text(wxString('a', 1) +
                   [&] {
                     wxString s;
                     for (int i = 0; i < 200; ++i) s += astral;
                     return s;
                   }())}),
       254},
      {"astral, odd cut", Group({Text([&] {
         wxString s;
         for (int i = 0; i < 200; ++i) s += astral;
         return s;
       }())}),
       255},
      {"several entries", Group({Text(wxString('x', 200)), Text(wxString('y', 200))}), 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string text = BuildPopupText(c.group, 14, 0);
    EXPECT_EQ(text.size(), c.length);
    // Without this the subtraction below would wrap around for a short text.
    ASSERT_GE(text.size(), trailer.size());
    EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
    EXPECT_FALSE(HasLoneSurrogate(text));
    // What is kept is the start of the whole text, marked when cut.
    std::u16string whole;
    int number = 0;
    for (const auto& e : c.group.entries) {
      if (c.group.entries.size() > 1) whole += ToUtf16(wxString::Format(wxS("%d、"), ++number));
      whole += ToUtf16(e.content) + u"\n";
    }
    std::u16string kept = text.substr(0, text.size() - trailer.size());
    if (whole.size() + trailer.size() > kPopupTextCapacity) {
      ASSERT_GE(kept.size(), 2u);
      EXPECT_EQ(kept.substr(kept.size() - 2), u"…\n");
      kept.resize(kept.size() - 2);
      EXPECT_EQ(whole.substr(0, kept.size()), kept);
    } else {
      EXPECT_EQ(kept, whole);
    }
  }
}

TEST(Utf16, RoundTripAndBoundaries) {
  const wxString text = wxString::FromUTF8("a\xE4\xB8\xAD\xF0\x9F\x98\x80z");  // a 中 😀 z
  const std::u16string units = ToUtf16(text);
  EXPECT_EQ(units, u"a中\U0001F600z");
  EXPECT_EQ(FromUtf16(units), text);
  EXPECT_EQ(FromUtf16(u"x\xD800y\xDC00"), wxString::FromUTF8("x\xEF\xBF\xBDy\xEF\xBF\xBD"));
  // Indexed by the limit. The five units are a, 中, the two halves of the emoji and z, so a limit
  // of 3 falls inside the pair and gives 2; a limit above the length gives the length.
  const size_t prefix[] = {0, 1, 2, 2, 4, 5, 5};
  for (size_t max = 0; max < std::size(prefix); ++max) {
    SCOPED_TRACE(max);
    EXPECT_EQ(Utf16PrefixLength(units, max), prefix[max]);
  }
}

TEST(PopupText, TheGroupsGoWholeToThePopUpAndComeBackEachAsItself) {
  wxString longText;
  for (int i = 0; i < 300; ++i) longText += wxS("长");
  const LocalDate day{2024, 3, 7};
  const std::vector<DueGroup> due = {
      {StampOf(day, 13 * 60 + 50), {Program(wxS("\"/bin/true\"")), Text(wxS("迟到的"))}},
      {StampOf(day, 14 * 60), {Text(longText), Program(wxS("\"/bin/true\"")), Text(wxS("第二条"))}},
      {StampOf(day, 14 * 60), {Program(wxS("\"/bin/true\""))}},  // runs: nothing to show
  };
  // At 14:00 the group of 13:50 is late, so its program is shown as a text. Programs of the
  // current minute leave no line, and the third group disappears.
  const std::vector<TipGroup> groups = TipGroupsOf(due, StampOf(day, 14 * 60));
  const std::vector<TipGroup> want = {{13, 50, {wxS("运行 \"/bin/true\""), wxS("迟到的")}},
                                      {14, 0, {longText, wxS("第二条")}}};
  EXPECT_EQ(groups, want);
  // The block holds a shortened text; the groups do not.
  EXPECT_LT(BuildDueText(due, StampOf(day, 14 * 60)).size(), 256u);

  // tm counts years from 1900 and months from 0, so this is 7 March 2024, 23:50; 30 minutes on is
  // 00:20 of the 8th. The late program comes back as a text too, with type 0.
  std::tm now{};
  now.tm_year = 124, now.tm_mon = 2, now.tm_mday = 7, now.tm_hour = 23, now.tm_min = 50;
  const std::vector<TaskRecord> rows = SnoozeRows(groups, now, 30);
  ASSERT_EQ(rows.size(), 4u);
  const wxString contents[] = {wxS("运行 \"/bin/true\""), wxS("迟到的"), longText, wxS("第二条")};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].taskContent, contents[i]);
    EXPECT_EQ(rows[i].dateType, 0);
    EXPECT_EQ(rows[i].taskType, 0);
    EXPECT_EQ(rows[i].taskDate, wxS("2024-03-08"));
    EXPECT_EQ(rows[i].taskTime, wxS("00:20"));
  }
}
