#include "core/lunar.h"

#include "core/civil_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivo {
namespace {

// Every lunar year 1901-2099 as the Hong Kong Observatory publishes it in its
// Gregorian-lunar conversion tables (公曆與農曆日期對照表, one table a year,
// T1901c.txt .. T2100c.txt), re-encoded one row a year: the Gregorian date
// of 正月初一 (YYYYMMDD), the leap month in hex (0 for none), then the
// length of each month in order, the leap month after its namesake, L for 30
// days and S for 29.
const char* const kPublishedYears[] = {
    "190102190SLSSLSLSLLLS",  "190202080LSLSSLSLSLLL",  "190301295SLSLSSLSSLLSL", "190402160LLSLSSLSSLLS",
    "190502040LLSLLSSLSLSL",  "190601254SLLSLSLSLSLSL", "190702130SLSLSLLSLSLS",  "190802020LSSLLSLSLLSL",
    "190901222SLSSLSLSLLLSL", "191002100SLSSLSLSLLLS",  "191101306LSLSSLSSLLSLL", "191202180LSLSSLSSLLSL",
    "191302060LLSLSSLSSLSL",  "191401265LLSLSLSLSSLSL", "191502140LSLLSLSLSLSS",  "191602030LLSLSLLSLSLS",
    "191701232LSSLSLLSLLSLS", "191802110LSSLSLSLLSLL",  "191902017SLSSLSSLLSLLL", "192002200SLSSLSSLSLLL",
    "192102080LSLSSLSSLSLL",  "192201285LSLLSSLSSLSLL", "192302160SLLSLSLSSLSL",  "192402050SLLSLLSLSLSS",
    "192501244LSLSLLSLLSLSL", "192602130SSLSLSLLSLLS",  "192702020LSSLSLSLSLLL",  "192801232SLSSLSSLSLLLL",
    "192902100SLSSLSSLSLLL",  "193001306SLLSSLSSLSLLS", "193102170LLSLSLSSLSLS",  "193202060LLLSLSLSSLSL",
    "193301265SLLSLLSLSLSSL", "193402140SLSLLSLSLLSL",  "193502040SSLSLSLLSLLS",  "193601243LSSLSSLLSLLLS",
    "193702110LSSLSSLSLLLS",  "193801317LLSSLSSLSLLSL", "193902190LLSSLSSLSLSL",  "194002080LLSLSLSSLSLS",
    "194101276LLSLLSLSSLSLS", "194202150LSLLSLSLSLSL",  "194302050SLSLSLLSLSLS",  "194401254LSLSLSLSLLSLL",
    "194502130SSLSSLSLLLSL",  "194602020LSSLSSLSLLSL",  "194701222LLSSLSSLSLSLL", "194802100LSLSLSSLSLSL",
    "194901297LSLLSLSSLSLSL", "195002170SLLSLLSSLSLS",  "195102060LSLLSLSLSLSL",  "195201275SLSLSLSLLSLSL",
    "195302140SLSSLLSLLSLS",  "195402030LSLSSLSLLSLL",  "195501243SLSLSSLSLSLLL", "195602120SLSLSSLSLSLL",
    "195701318LSLSLSSLSLSLS", "195802180LLLSLSSLSLSL",  "195902080SLLSLSLSLSLS",  "196001286LSLSLLSLSLSLS",
    "196102150LSLSLSLLSLSL",  "196202050SLSSLSLLSLLS",  "196301254LSLSSLSLSLLLS", "196402130LSLSSLSLSLLL",
    "196502020SLSLSSLSSLLS",  "196601213LLLSLSSLSSLLS", "196702090LLSLLSSLSLSL",  "196801307SLSLLSLSLSLSL",
    "196902170SLSLSLLSLSLS",  "197002060LSSLSLLSLLSL",  "197101275SLSSLSLSLLLSL", "197202150SLSSLSLSLLSL",
    "197302030LSLSSLSSLLSL",  "197401234LLSLSSLSSLLSL", "197502110LLSLSSLSSLSL",  "197601318LLSLSLSLSSLSL",
    "197702180LSLLSLSLSLSS",  "197802070LSLLSLLSLSLS",  "197901286LSSLSLLSLLSLS", "198002160LSSLSLSLLSLL",
    "198102050SLSSLSSLLSLL",  "198201254LSLSSLSSLSLLL", "198302130LSLSSLSSLSLL",  "19840202aLSLLSSLSSLSLL",
    "198502200SLLSLSLSSLSL",  "198602090SLLSLLSLSLSS",  "198701296LSLSLLSLLSLSS", "198802170LSLSLSLLSLLS",
    "198902060LSSLSLSLSLLL",  "199001275SLSSLSSLSLLLL", "199102150SLSSLSSLSLLL",  "199202040SLLSSLSSLSLL",
    "199301233SLLSLSLSSLSLS", "199402100LLLSLSLSSLSL",  "199501318SLLSLSLLSSLSL", "199602190SLSLLSLSLLSS",
    "199702070LSLSLSLLSLLS",  "199801285LSSLSSLLSLLSL", "199902160LSSLSSLSLLLS",  "200002050LLSSLSSLSLLS",
    "200101244LLSLSLSSLSLSL", "200202120LLSLSLSSLSLS",  "200302010LLSLLSLSSLSL",  "200401222SLSLLSLSLSLSL",
    "200502090SLSLSLLSLSLS",  "200601297LSLSLSLSLLSLL", "200702180SSLSSLSLLLSL",  "200802070LSSLSSLSLLSL",
    "200901265LLSSLSSLSLSLL", "201002140LSLSLSSLSLSL",  "201102030LSLLSLSSLSLS",  "201201234LSLLSLSLSLSLS",
    "201302100LSLSLLSLSLSL",  "201401319SLSLSLSLLSLSL", "201502190SLSSLSLLLSLS",  "201602080LSLSSLSLLSLL",
    "201701286SLSLSSLSLSLLL", "201802160SLSLSSLSLSLL",  "201902050LSLSLSSLSSLL",  "202001254SLLLSLSSLSLSL",
    "202102120SLLSLSLSLSLS",  "202202010LSLSLLSLSLSL",  "202301222SLSSLLSLLSLSL", "202402100SLSSLSLLSLLS",
    "202501296LSLSSLSLSLLLS", "202602170LSLSSLSSLLLS",  "202702060LLSLSSLSSLLS",  "202801265LLLSLSSLSSLLS",
    "202902130LLSLSLSLSSLL",  "203002030SLSLLSLSLSLS",  "203101233SLLSLSLLSLSLS", "203202110LSSLSLLSLLSL",
    "20330131bSLSSLSLSLLLSL", "203402190SLSSLSLSLLSL",  "203502080LSLSSLSSLLSL",  "203601286LLSLSSLSSLSLL",
    "203702150LLSLSSLSSLSL",  "203802040LLSLSLSLSSLS",  "203901245LLSLLSLSLSLSS", "204002120LSLLSLSLLSLS",
    "204102010SLSLSLLSLLSL",  "204201222SLSSLSLSLLSLL", "204302100SLSSLSSLLSLL",  "204401307LSLSSLSSLSLLL",
    "204502170LSLSSLSSLSLL",  "204602060LSLSLSLSSLSL",  "204701265LSLLSLSLSSLSL", "204802140SLLSLLSLSSLS",
    "204902020LSLSLLSLLSLS",  "205001233SLSLSLSLLSLLS", "205102110LSSLSSLLSLLL",  "205202018SLSSLSSLSLLLL",
    "205302190SLSSLSSLSLLL",  "205402080SLLSSLSSLSLL",  "205501286SLLSLSLSSLSLS", "205602150LLLSLSLSSLSL",
    "205702040SLLSLSLSLSLS",  "205801244LSLSLSLLSLLSS", "205902120LSLSLSLSLLLS",  "206002020LSSLSSLSLLLS",
    "206101213LLSSLSSLSLLLS", "206202090LLSSLSSLSLLS",  "206301297LLSLSLSSLSLSL", "206402170LLSLSLSSLSLS",
    "206502050LLSLLSLSSLSL",  "206601265SLSLLSLSLSLSL", "206702140SLSLSLLSLSLS",  "206802030LSLSSLLSLLSL",
    "206901234SLSLSSLSLLLSL", "207002110SLSLSSLSLLSL",  "207101318LSLSLSSLSLSLL", "207202190LSLSLSSLSLSL",
    "207302070LSLLSLSSLSLS",  "207401276LSLLSLSLSLSLS", "207502150LSLSLLSLSLSL",  "207602050SLSLSLSLLSLS",
    "207701244LSLSSLSLLLSLS", "207802120LSLSSLSLLSLL",  "207902020SLSLSSLSLSLL",  "208001223LSLSLSSLSSLLL",
    "208102090SLLSLSSLSSLL",  "208201297SLLLSSLSLSSLL", "208302170SLLSLSLSLSLS",  "208402060LSLSLLSLSLSL",
    "208501265SLSSLLSLLSLSL", "208602140SLSSLSLLSLLS",  "208702030LSLSSLSLSLLL",  "208801244SLSLSSLSSLLLS",
    "208902100LLSLSSSLSLLS",  "209001308LLLSLSSLSSLLS", "209102180LLSLSLSLSSLS",  "209202070LLSLLSLSLSLS",
    "209301276SLLSLSLLSLSLS", "209402150SLSLSLLSLLSL",  "209502050SLSSLSLSLLLS",  "209601254LSLSSLSSLLLSL",
    "209702120LSLSSSLSLLSL",  "209802010LLSLSSSLSLSL",  "209901212LLSLLSSLSSLSL",
};

struct YearRow {
  int year;
  CivilDate newYear;
  int leap;
  std::vector<int> lengths;
};

YearRow ParseYear(const std::string& row) {
  YearRow y{std::stoi(row.substr(0, 4)),
            {std::stoi(row.substr(0, 4)), std::stoi(row.substr(4, 2)), std::stoi(row.substr(6, 2))},
            std::stoi(row.substr(8, 1), nullptr, 16),
            {}};
  for (char c : row.substr(9)) y.lengths.push_back(c == 'L' ? 30 : 29);
  return y;
}

std::string Iso(long long days) {
  const CivilDate d = CivilFromDays(days);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// Each lunar month of the tables starts and ends where published, with its
// number, leap flag and length; the new year's day follows the eve.
TEST(LunarTest, EveryPublishedYear) {
  ASSERT_EQ(std::size(kPublishedYears), 199u);
  long long expectedStart = 0;
  for (const char* text : kPublishedYears) {
    const YearRow row = ParseYear(text);
    SCOPED_TRACE(text);
    long long start = DaysFromCivil(row.newYear.year, row.newYear.month, row.newYear.day);
    if (expectedStart) {
      EXPECT_EQ(Iso(start), Iso(expectedStart)) << "rows do not join";
    }
    ASSERT_EQ(row.lengths.size(), row.leap ? 13u : 12u);
    for (size_t i = 0; i < row.lengths.size(); ++i) {
      const bool leap = row.leap && static_cast<int>(i) == row.leap;
      const int month =
          row.leap && static_cast<int>(i) >= row.leap ? static_cast<int>(i) : static_cast<int>(i) + 1;
      for (int day : {1, row.lengths[i]}) {
        const CivilDate g = CivilFromDays(start + day - 1);
        if (g.year > kLunarLastYear) continue;  // the tables run on into 2100
        SCOPED_TRACE(Iso(start + day - 1));
        const std::optional<LunarDate> lunar = LunarDateOf(g.year, g.month, g.day);
        ASSERT_TRUE(lunar.has_value());
        EXPECT_EQ(lunar->year, row.year);
        EXPECT_EQ(lunar->month, month);
        EXPECT_EQ(lunar->leap, leap);
        EXPECT_EQ(lunar->day, day);
        EXPECT_EQ(lunar->monthDays, row.lengths[i]);
      }
      start += row.lengths[i];
    }
    expectedStart = start;
  }
}

TEST(LunarTest, NewYearAndEve) {
  for (const char* text : kPublishedYears) {
    const YearRow row = ParseYear(text);
    SCOPED_TRACE(text);
    const CivilDate ny = row.newYear;
    EXPECT_EQ(FestivalOn(ny.year, ny.month, ny.day), "春节");
    const CivilDate eve = CivilFromDays(DaysFromCivil(ny.year, ny.month, ny.day) - 1);
    if (eve.year >= kLunarFirstYear) {
      EXPECT_EQ(FestivalOn(eve.year, eve.month, eve.day), "除夕");
    }
    const std::optional<LunarDate> lunar = LunarDateOf(ny.year, ny.month, ny.day);
    ASSERT_TRUE(lunar.has_value());
    EXPECT_EQ(lunar->cycle, (ny.year - 4) % 60 + 1);
  }
}

// The days of the 24 terms, from 小寒, as month * 100 + day in China Standard
// Time. Sources: (A) the Hong Kong Observatory's 24 solar terms of the year
// (its 24SolarTerms data, to the minute in Hong Kong Time, UTC+8); (B) no
// published table was at hand: the days on which two independent ephemerides
// agree, the JPL Horizons system's apparent solar longitude and the 寿星
// (sxwnl) calendar algorithm, neither being the code under test.
struct TermRow {
  int year;
  int days[24];
};
const TermRow kTermYears[] = {
    {1901, {106, 121, 204, 219, 306, 321, 405,  421,  506,  522,  606,  622,
            708, 723, 808, 824, 908, 924, 1009, 1024, 1108, 1123, 1208, 1222}},  // B
    {1950, {106, 120, 204, 219, 306, 321, 405,  420,  506,  521,  606,  622,
            708, 723, 808, 824, 908, 923, 1009, 1024, 1108, 1123, 1208, 1222}},  // B
    {2000, {106, 121, 204, 219, 305, 320, 404,  420,  505,  521,  605,  621,
            707, 722, 807, 823, 907, 923, 1008, 1023, 1107, 1122, 1207, 1221}},  // B
    {2024, {106, 120, 204, 219, 305, 320, 404,  419,  505,  520,  605,  621,
            706, 722, 807, 822, 907, 922, 1008, 1023, 1107, 1122, 1206, 1221}},  // A
    {2025, {105, 120, 203, 218, 305, 320, 404,  420,  505,  521,  605,  621,
            707, 722, 807, 823, 907, 923, 1008, 1023, 1107, 1122, 1207, 1221}},  // A
    {2033, {105, 120, 203, 218, 305, 320, 404,  420,  505,  521,  605,  621,
            707, 722, 807, 823, 907, 923, 1008, 1023, 1107, 1122, 1207, 1221}},  // B
    {2057, {105, 119, 203, 218, 305, 320, 404,  419,  505,  520,  605,  621,
            706, 722, 807, 822, 907, 922, 1008, 1023, 1107, 1122, 1206, 1221}},  // B
    {2099, {105, 120, 203, 218, 305, 320, 404,  420,  505,  521,  605,  621,
            707, 722, 807, 823, 907, 923, 1008, 1023, 1107, 1122, 1207, 1221}},  // B
};

TEST(LunarTest, SolarTermsOfWholeYears) {
  for (const TermRow& row : kTermYears) {
    for (int i = 0; i < 24; ++i) {
      const int month = row.days[i] / 100, day = row.days[i] % 100;
      SCOPED_TRACE(std::to_string(row.year) + " " + SolarTermName(i));
      EXPECT_EQ(month, i / 2 + 1);
      EXPECT_EQ(SolarTermOn(row.year, month, day), std::optional<int>(i));
      const long long days = DaysFromCivil(row.year, month, day);
      for (long long other : {days - 1, days + 1}) {
        const CivilDate g = CivilFromDays(other);
        EXPECT_NE(SolarTermOn(g.year, g.month, g.day), std::optional<int>(i));
      }
    }
  }
}

// Terms near midnight, the days where a few seconds decide (JPL Horizons
// moments in China Standard Time in the comments).
TEST(LunarTest, SolarTermsNearMidnight) {
  const struct {
    int year, month, day, index;
  } kRows[] = {
      {1979, 1, 20, 1},    // 大寒 23:59:55
      {1950, 4, 20, 7},    // 谷雨 23:59:08
      {2008, 5, 21, 9},    // 小满 00:00:47
      {2021, 12, 21, 23},  // 冬至 23:59:14
      {1951, 12, 23, 23},  // 冬至 00:00:11
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day));
    EXPECT_EQ(SolarTermOn(r.year, r.month, r.day), std::optional<int>(r.index));
  }
}

TEST(LunarTest, LeapMonths) {
  const struct {
    int year, month, day;  // the leap month's first day
    int lunarMonth;
    const char* name;
    int monthDays;
  } kRows[] = {
      {2020, 5, 23, 4, "闰四月", 29},
      {2023, 3, 22, 2, "闰二月", 29},
      {2025, 7, 25, 6, "闰六月", 29},
      {2033, 12, 22, 11, "闰冬月", 29},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.name);
    const std::optional<LunarDate> lunar = LunarDateOf(r.year, r.month, r.day);
    ASSERT_TRUE(lunar.has_value());
    EXPECT_TRUE(lunar->leap);
    EXPECT_EQ(lunar->month, r.lunarMonth);
    EXPECT_EQ(lunar->day, 1);
    EXPECT_EQ(lunar->monthDays, r.monthDays);
    EXPECT_EQ(LunarMonthName(lunar->month, lunar->leap), r.name);
    EXPECT_EQ(LunarCellText(r.year, r.month, r.day), r.name);
    const CivilDate before = CivilFromDays(DaysFromCivil(r.year, r.month, r.day) - 1);
    const std::optional<LunarDate> prior = LunarDateOf(before.year, before.month, before.day);
    ASSERT_TRUE(prior.has_value());
    EXPECT_FALSE(prior->leap);
    EXPECT_EQ(prior->month, r.lunarMonth);
  }
  // A leap month carries no festival: 闰二月初二 of 2023 is no 龙抬头.
  EXPECT_EQ(FestivalOn(2023, 2, 21), "龙抬头");
  EXPECT_EQ(FestivalOn(2023, 3, 23), "");
  EXPECT_EQ(LunarCellText(2023, 3, 23), "初二");
}

TEST(LunarTest, FestivalsOfAYear) {
  const struct {
    int year, month, day;
    const char* festival;
  } kRows[] = {
      {2026, 2, 16, "除夕"}, {2026, 2, 17, "春节"},  {2026, 3, 3, "元宵"},  {2026, 3, 20, "龙抬头"},
      {2026, 4, 5, "清明"},  {2026, 6, 19, "端午"},  {2026, 8, 19, "七夕"}, {2026, 8, 27, "中元"},
      {2026, 9, 25, "中秋"}, {2026, 10, 18, "重阳"}, {2027, 1, 15, "腊八"}, {2027, 1, 30, "小年"},
      {2027, 2, 5, "除夕"},  {2024, 2, 9, "除夕"},   {2026, 9, 24, ""},     {2026, 12, 22, ""},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day));
    EXPECT_EQ(FestivalOn(r.year, r.month, r.day), r.festival);
  }
}

TEST(LunarTest, NamesAndCellText) {
  EXPECT_EQ(CycleName(1), "甲子");
  EXPECT_EQ(CycleName(41), "甲辰");
  EXPECT_EQ(CycleName(60), "癸亥");
  EXPECT_EQ(ZodiacName(41), "龙");
  EXPECT_EQ(ZodiacName(42), "蛇");
  EXPECT_EQ(SolarTermName(0), "小寒");
  EXPECT_EQ(SolarTermName(6), "清明");
  EXPECT_EQ(SolarTermName(23), "冬至");
  EXPECT_EQ(SolarTermName(24), "");
  EXPECT_EQ(LunarMonthName(1, false), "正月");
  EXPECT_EQ(LunarMonthName(11, false), "冬月");
  EXPECT_EQ(LunarMonthName(12, false), "腊月");
  EXPECT_EQ(LunarDayName(1), "初一");
  EXPECT_EQ(LunarDayName(10), "初十");
  EXPECT_EQ(LunarDayName(11), "十一");
  EXPECT_EQ(LunarDayName(20), "二十");
  EXPECT_EQ(LunarDayName(21), "廿一");
  EXPECT_EQ(LunarDayName(30), "三十");
  EXPECT_EQ(LunarDayName(31), "");
  // 2026-09-24 is 八月十四 of 丙午, the year of the horse.
  const std::optional<LunarDate> d = LunarDateOf(2026, 9, 24);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(CycleName(d->cycle), "丙午");
  EXPECT_EQ(ZodiacName(d->cycle), "马");
  EXPECT_EQ(LunarCellText(2026, 9, 24), "十四");
  EXPECT_EQ(LunarCellText(2026, 9, 11), "八月");   // 初一
  EXPECT_EQ(LunarCellText(2026, 12, 22), "冬至");  // a term, not a festival
  EXPECT_EQ(LunarCellText(2026, 9, 25), "中秋");
  // The lunar year changes at the new year, not at 立春.
  EXPECT_EQ(LunarDateOf(2026, 2, 4)->year, 2025);
  EXPECT_EQ(LunarDateOf(2026, 2, 4)->cycle, 42);
}

// Days where more than one text could show: the festival comes first, then
// the solar term, then the month's name on its first day, then the day.
TEST(LunarTest, CellTextPriority) {
  const struct {
    int year, month, day;
    const char* text;
    const char* also;  // what else falls on that day
  } rows[] = {
      {1909, 6, 22, "端午", "夏至"},
      {2011, 6, 6, "端午", "芒种"},
      {2008, 8, 7, "七夕", "立秋"},
      {2014, 9, 8, "中秋", "白露"},
      {2015, 2, 19, "春节", "雨水 and 正月初一"},
      {2019, 2, 4, "除夕", "立春"},
      {2014, 12, 22, "冬至", "冬月初一"},
      {2020, 6, 21, "夏至", "五月初一"},
      {2026, 9, 11, "八月", "初一"},
      {2026, 9, 24, "十四", "nothing"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day) +
                 " also " + r.also);
    EXPECT_EQ(LunarCellText(r.year, r.month, r.day), r.text);
  }
}

TEST(LunarTest, OutsideTheRange) {
  EXPECT_FALSE(LunarDateOf(1900, 12, 31));
  EXPECT_FALSE(LunarDateOf(2100, 1, 1));
  EXPECT_FALSE(LunarDateOf(2023, 2, 29));
  EXPECT_FALSE(LunarDateOf(2024, 13, 1));
  EXPECT_FALSE(SolarTermOn(2100, 1, 5));
  EXPECT_EQ(LunarCellText(1900, 1, 31), "");
  EXPECT_EQ(FestivalOn(2099, 12, 32), "");
  // The ends of the range: 1901-01-01 is 冬月十一 of 庚子, 2099-12-31 冬月二十 of 己未.
  const std::optional<LunarDate> first = LunarDateOf(1901, 1, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->year, 1900);
  EXPECT_EQ(CycleName(first->cycle), "庚子");
  EXPECT_EQ(first->month, 11);
  EXPECT_EQ(first->day, 11);
  const std::optional<LunarDate> last = LunarDateOf(2099, 12, 31);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->year, 2099);
  EXPECT_EQ(last->month, 11);
  EXPECT_EQ(last->day, 20);
}

}  // namespace
}  // namespace kivo
