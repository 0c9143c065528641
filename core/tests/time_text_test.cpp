/*
 * Checks the text that a time format expands to and the delay until a clock has to be drawn again.
 * The fixture saves and restores the LC_TIME locale and the current time names, because applying a
 * region changes state that outlives a single test. A region is applied first and the format
 * expanded afterwards, since the expansion uses the names in force at that moment. The tick delay
 * depends on none of this and is tested outside the fixture.
 */
#include "core/time_text.h"
#include "core/region.h"
#include "core/text.h"
#include "core/time_names.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>

using kivo::test::MorningOf7March2024;

namespace {

class TimeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kivo::EnsureUtf8CharacterType();
    // Kept as a copy, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    m_old = std::setlocale(LC_TIME, nullptr);
    m_names = kivo::CurrentTimeNames();
  }
  void TearDown() override {
    std::setlocale(LC_TIME, m_old.c_str());
    kivo::SetCurrentTimeNames(m_names);
  }
  std::string m_old;
  std::shared_ptr<const kivo::TimeNames> m_names;
};

}  // namespace

TEST_F(TimeTextTest, ExpandsFormatsInTheSkinsLocale) {
  const std::tm tm = MorningOf7March2024();
  // The empty format is a case of its own: strftime returns 0 for an empty result just as it does
  // for a buffer that is too small. A lone % at the end has no conversion letter and is dropped.
  const struct {
    const char* region;
    const char* format;
    const char* text;
  } cases[] = {
      {"us", "%H:%M", "09:05"},
      {"us", "plain text", "plain text"},
      {"us", "100%%", "100%"},
      {"us", "%A", "Thursday"},
      {"chs", "%A", "星期四"},
      {"cht", "%A", "週四"},
      {"ja", "%a", "木"},
      {"eng", "%B", "March"},
      {"chs", "%Y年%m月%d日", "2024年03月07日"},
      {"us", "", ""},
      {"us", "%p", "AM"},
      {"us", "trailing %", "trailing "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.format);
    ASSERT_TRUE(kivo::ApplyTimeLocale(c.region));
    EXPECT_EQ(kivo::ExpandTimeFormat(wxString::FromUTF8(c.format), tm), wxString::FromUTF8(c.text));
  }
}

// The lunar placeholders beside the strftime conversions; anything else in
// braces is plain text, as before.
TEST_F(TimeTextTest, ExpandsTheLunarFields) {
  using kivo::test::CalendarTime;
  // LunarCell is one short text for the day. It gives the day's name, 廿七, but on 21 December 2024
  // the solar term 冬至 replaces 廿一, and on the first day of the leap month 闰二月 replaces 初一. A field
  // without a value leaves nothing behind, hence the bars side by side.
  const struct {
    std::tm tm;
    const char* format;
    const char* text;
  } cases[] = {
      {MorningOf7March2024(), "%H:%M {x} {Lunar", "09:05 {x} {Lunar"},
      {MorningOf7March2024(), "%Y年 {LunarYear}{Zodiac}年 {LunarDate}", "2024年 甲辰龙年 正月廿七"},
      {MorningOf7March2024(), "{LunarMonth}|{LunarDay}|{SolarTerm}|{Festival}|{LunarCell}",
       "正月|廿七|||廿七"},
      // 冬至: a solar term that is no festival.
      {CalendarTime(2024, 12, 21, 8, 0), "{LunarDate} {SolarTerm}|{Festival}|{LunarCell}",
       "冬月廿一 冬至||冬至"},
      {CalendarTime(2025, 4, 4, 8, 0), "{SolarTerm} {Festival}", "清明 清明"},
      // The first day of a leap month.
      {CalendarTime(2023, 3, 22, 8, 0), "{LunarMonth} {LunarDate} {LunarCell}", "闰二月 闰二月初一 闰二月"},
      {CalendarTime(2026, 2, 16, 8, 0), "{Festival} %m-%d", "除夕 02-16"},
      // Outside the calendar's years the fields are empty.
      {CalendarTime(1900, 6, 1, 8, 0), "[{LunarYear}{LunarDate}{LunarCell}] %Y", "[] 1900"},
  };
  ASSERT_TRUE(kivo::ApplyTimeLocale("chs"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(kivo::ExpandTimeFormat(wxString::FromUTF8(c.format), c.tm), wxString::FromUTF8(c.text));
  }
}

TEST_F(TimeTextTest, UnknownRegionLeavesTheLocale) {
  ASSERT_TRUE(kivo::ApplyTimeLocale("chs"));
  // The failed call must not disturb the region applied just before, so the weekday is still
  // Chinese.
  EXPECT_FALSE(kivo::ApplyTimeLocale("xx_NOPE"));
  EXPECT_EQ(kivo::ExpandTimeFormat("%A", MorningOf7March2024()), wxS("星期四"));
  EXPECT_EQ(kivo::LocaleForRegion("de_DE.UTF-8"), "de_DE.UTF-8");
  EXPECT_EQ(kivo::LocaleForRegion("eng"), "en_GB.UTF-8");
}

TEST_F(TimeTextTest, LongTextsAreCutOnACharacterBoundary) {
  const std::tm tm = MorningOf7March2024();
  kivo::ApplyTimeLocale("chs");
  wxString format;
  // 时%A grows to 时星期四, four characters of 3 bytes each, so 2000 rounds would make 24000 bytes
  // uncut.
  for (int i = 0; i < 2000; ++i) format += wxS("时%A");
  const wxString text = kivo::ExpandTimeFormat(format, tm);
  const std::string utf8(text.utf8_str());
  // Without a lower bound an empty result would pass the next two checks.
  EXPECT_GT(utf8.size(), 1000u);
  EXPECT_LE(utf8.size(), kivo::kMaxTimeTextBytes);
  EXPECT_EQ(kivo::SanitizeUtf8(utf8), utf8) << "never cut inside a character";
  EXPECT_TRUE(text.StartsWith(wxS("时星期四时")));
  // Texts over the old 100-byte limit come out whole.
  const wxString medium = wxString(wxS("提醒")) + wxString('x', 150) + "%H";
  // 6 bytes for 提醒, 150 for the x's and 2 for the hour make 158.
  EXPECT_EQ(kivo::ExpandTimeFormat(medium, tm), wxString(wxS("提醒")) + wxString('x', 150) + "09");
}

TEST(TickDelay, NextTickLandsJustPastTheNextWholeSecondOrMinute) {
  using std::chrono::milliseconds;
  // The fraction is held between 0 and 999999999 ns, so 2000000000 leaves 1 ns and -1 leaves the
  // full second. During second 60 the minute ends at 61, so 60.5 leaves 500 ms and not a negative
  // delay.
  struct Case {
    const char* name;
    int second;
    long nanos;
    bool perMinute;
    std::chrono::nanoseconds delay;  // to the whole second or minute, before the millisecond late
  } cases[] = {
      {"on the second", 10, 0, false, milliseconds(1000)},
      {"mid second", 10, 400000000, false, milliseconds(600)},
      {"just before the second", 10, 999000000, false, milliseconds(1)},
      {"minute, at its start", 0, 0, true, milliseconds(60000)},
      {"minute, at 59.75", 59, 750000000, true, milliseconds(250)},
      {"minute, at 30.5", 30, 500000000, true, milliseconds(29500)},
      {"leap second ends the minute", 60, 500000000, true, milliseconds(500)},
      {"fraction out of range", 5, 2000000000, false, std::chrono::nanoseconds(1)},
      {"negative fraction", 5, -1, false, milliseconds(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra millisecond puts the wake-up after the change; a timer firing just before it would
    // draw the old time again. From 59.75 to the minute this makes 251 ms.
    EXPECT_EQ(kivo::DelayToNextTick(c.second, c.nanos, c.perMinute), c.delay + milliseconds(1));
  }
}
