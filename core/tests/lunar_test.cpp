/*
 * Holds the lunar calendar's answers against data kept here: new year's days and month lengths for
 * 1901 to 2099, a second table coded in bits, days of solar terms, and a checksum a year over all
 * its days. Dates are walked as day numbers: DaysFromCivil gives the number, lengths are added to
 * it, and CivilFromDays turns it back, so no Gregorian month length is needed. A lunar year starts
 * in January or February and ends in the next Gregorian year, hence the care at both ends of the
 * range. The tests share only constant tables and depend on no order.
 */
#include "core/lunar.h"

#include "core/civil_date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

// One decoded row. lengths has 12 entries, or 13 when leap is not 0. As the leap month follows its
// namesake, leap is also its index in lengths, counted from 0: with leap 11, index 10 is the
// eleventh month and index 11 the leap month.
struct YearRow {
  int year;
  CivilDate newYear;
  int leap;
  std::vector<int> lengths;
};

// Cuts the row at fixed columns: four digits of year, two of month, two of day, one hex digit of
// leap month, then the letters. 20330131bSLSSLSLSLLLSL gives 2033-01-31, leap 11 and 13 lengths;
// index 11 is S, so that leap month has 29 days.
YearRow ParseYear(const std::string& row) {
  YearRow y{std::stoi(row.substr(0, 4)),
            {std::stoi(row.substr(0, 4)), std::stoi(row.substr(4, 2)), std::stoi(row.substr(6, 2))},
            std::stoi(row.substr(8, 1), nullptr, 16),
            {}};
  for (char c : row.substr(9)) y.lengths.push_back(c == 'L' ? 30 : 29);
  return y;
}

// Turns a day number into a date, so that a failed comparison prints dates and not bare counts of
// days. Three ints of at most 11 characters, two hyphens and the ending zero need 36 bytes, which
// fit in text.
std::string Iso(long long days) {
  const CivilDate d = CivilFromDays(days);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// Each lunar month of the tables starts and ends where published, with its
// number, leap flag and length; the new year's day follows the eve.
TEST(LunarTest, EveryPublishedYear) {
  // 2099 - 1901 + 1 rows; a dropped or doubled row is noticed before the walk starts.
  ASSERT_EQ(std::size(kPublishedYears), 199u);
  // 0 means that no row came before; afterwards it holds the day following the previous row's last
  // month.
  long long expectedStart = 0;
  for (const char* text : kPublishedYears) {
    const YearRow row = ParseYear(text);
    SCOPED_TRACE(text);
    long long start = DaysFromCivil(row.newYear.year, row.newYear.month, row.newYear.day);
    if (expectedStart) {
      // Tests the table itself: a wrong letter or date breaks the chain. The row of 1901 has six L
      // and six S, 354 days, and 1901-02-19 plus 354 days is 1902-02-08, the date in the next row.
      EXPECT_EQ(Iso(start), Iso(expectedStart)) << "rows do not join";
    }
    // Stops here on a wrong count, since the numbering of the months below relies on it.
    ASSERT_EQ(row.lengths.size(), row.leap ? 13u : 12u);
    for (size_t i = 0; i < row.lengths.size(); ++i) {
      // Index and month number differ by one up to the leap month and agree from there on. In
      // 2033, with leap 11, index 10 gives month 11, index 11 gives month 11 again with the leap
      // flag, and index 12 gives month 12. Without a leap month the number is the index plus 1.
      const bool leap = row.leap && static_cast<int>(i) == row.leap;
      const int month =
          row.leap && static_cast<int>(i) >= row.leap ? static_cast<int>(i) : static_cast<int>(i) + 1;
      // The two ends of a month pin down its start and its length; the days between them are
      // covered by the checksums of EveryDayAsBefore.
      for (int day : {1, row.lengths[i]}) {
        const CivilDate g = CivilFromDays(start + day - 1);
        if (g.year > kLunarLastYear) continue;  // the tables run on into 2100
        SCOPED_TRACE(Iso(start + day - 1));
        const std::optional<LunarDate> lunar = LunarDateOf(g.year, g.month, g.day);
        // An assertion and not an expectation, because the lines below read through the optional.
        ASSERT_TRUE(lunar.has_value());
        EXPECT_EQ(lunar->year, row.year);
        EXPECT_EQ(lunar->month, month);
        EXPECT_EQ(lunar->leap, leap);
        EXPECT_EQ(lunar->day, day);
        EXPECT_EQ(lunar->monthDays, row.lengths[i]);
      }
      start += row.lengths[i];
    }
    // Where the next row has to begin; the loop has added up all the months of this one.
    expectedStart = start;
  }
}

TEST(LunarTest, NewYearAndEve) {
  for (const char* text : kPublishedYears) {
    const YearRow row = ParseYear(text);
    SCOPED_TRACE(text);
    const CivilDate ny = row.newYear;
    EXPECT_EQ(FestivalOn(ny.year, ny.month, ny.day), "春节");
    // The eve is found by stepping back from the new year, not as a fixed day of the twelfth
    // month, which may have 29 or 30 days.
    const CivilDate eve = CivilFromDays(DaysFromCivil(ny.year, ny.month, ny.day) - 1);
    if (eve.year >= kLunarFirstYear) {
      EXPECT_EQ(FestivalOn(eve.year, eve.month, eve.day), "除夕");
    }
    const std::optional<LunarDate> lunar = LunarDateOf(ny.year, ny.month, ny.day);
    ASSERT_TRUE(lunar.has_value());
    // The cycle counts from 1 to 60, with 1984 as a first year: (1984 - 4) % 60 + 1 is 1, and 2026
    // gives 43.
    EXPECT_EQ(lunar->cycle, (ny.year - 4) % 60 + 1);
  }
}

// Lunar years as the widely reproduced table of month bits gives them (one
// hex word a year: bits 15..4 the months 1..12, set for 30 days; bits 3..0
// the leap month; bit 16 set when the leap month has 30 days), with the
// date of 正月初一. Copies of that table differ for 2057: many carry
// 0x06b20, which starts 九月 a day late; the Observatory's tables and the
// corrected copies have 0x06aa0.
TEST(LunarTest, MonthBitTable) {
  const struct {
    int year, bits, month, day;
  } kRows[] = {
      {1901, 0x04ae0, 2, 19}, {1903, 0x054d5, 1, 29}, {1906, 0x16554, 1, 25}, {1917, 0x0ada2, 1, 23},
      {1919, 0x14977, 2, 1},  {1925, 0x1ab54, 1, 24}, {1941, 0x1d8a6, 1, 27}, {1949, 0x0b557, 1, 29},
      {1955, 0x14573, 1, 24}, {1966, 0x0f263, 1, 21}, {1976, 0x0d558, 1, 31}, {1979, 0x195a6, 1, 28},
      {1984, 0x0b27a, 2, 2},  {1985, 0x06a50, 2, 20}, {1987, 0x0af46, 1, 29}, {1995, 0x06b58, 1, 31},
      {2001, 0x0d954, 1, 24}, {2006, 0x0abb7, 1, 29}, {2012, 0x0baa4, 1, 23}, {2017, 0x15176, 1, 28},
      {2020, 0x07954, 1, 25}, {2023, 0x05b52, 1, 22}, {2025, 0x0a6e6, 1, 29}, {2033, 0x04afb, 1, 31},
      {2044, 0x0a577, 1, 30}, {2057, 0x06aa0, 2, 4},  {2061, 0x0d2e3, 1, 21}, {2071, 0x0a9b8, 1, 31},
      {2082, 0x07337, 1, 29}, {2090, 0x0e968, 1, 30}, {2093, 0x16aa6, 1, 27}, {2099, 0x0f252, 1, 21},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.year);
    const int leap = r.bits & 0xF;
    long long start = DaysFromCivil(r.year, r.month, r.day);
    const CivilDate eve = CivilFromDays(start - 1);
    // The day before the new year still belongs to the old lunar year. For the first row that is
    // 1900, one less than the first Gregorian year of the range.
    EXPECT_EQ(LunarDateOf(eve.year, eve.month, eve.day)->year, r.year - 1);
    for (int i = 0; i < (leap ? 13 : 12); ++i) {
      const bool isLeap = leap && i == leap;
      const int month = leap && i >= leap ? i : i + 1;
      // Month 1 is tested with 0x8000 and month 12 with 0x0010. For 2025, 0x0a6e6 has the leap
      // month 6; the bit 0x0400 is set, so the sixth month has 30 days, while bit 16 is clear and
      // the leap month after it has 29. The leap month must not use its namesake's bit, which is
      // why isLeap is asked first.
      const bool longMonth = isLeap ? (r.bits & 0x10000) != 0 : (r.bits & (0x8000 >> (month - 1))) != 0;
      const CivilDate first = CivilFromDays(start);
      // The last months of lunar 2099 begin in 2100, where the calendar gives no answer.
      if (first.year > kLunarLastYear) break;
      SCOPED_TRACE(Iso(start));
      const std::optional<LunarDate> lunar = LunarDateOf(first.year, first.month, first.day);
      ASSERT_TRUE(lunar.has_value());
      EXPECT_EQ(lunar->year, r.year);
      EXPECT_EQ(lunar->month, month);
      EXPECT_EQ(lunar->leap, isLeap);
      EXPECT_EQ(lunar->day, 1);
      EXPECT_EQ(lunar->monthDays, longMonth ? 30 : 29);
      // Steps by the length the calendar itself returned, so a wrong one also shifts the months
      // that follow and shows there.
      start += lunar->monthDays;
    }
  }
  // 2033 has its leap month after the eleventh, the one year of the range
  // that does.
  EXPECT_EQ(LunarCellText(2033, 12, 22), "闰冬月");
}

// Every answer for every day 1901-2099, one checksum a year (FNV-1a of the
// day's line), as the calendar gave them when it was computed from ICU's
// Chinese calendar corrected to the Observatory's tables and from VSOP87.
// A changed table shows here as the year it changed.
TEST(LunarTest, EveryDayAsBefore) {
  // Entry i belongs to the year kLunarFirstYear + i. The sums cover names and festivals as well as
  // numbers, so a reworded text changes them just as a moved date does.
  const uint32_t kYearSums[] = {
      0x514226bd, 0x796f0dbd, 0x083e3c85, 0xc904a4f4, 0x2ee8c0bb, 0x11c49c28, 0xc0224c6d, 0x7b358403,
      0xba918ae1, 0xc922d256, 0xd1ac877e, 0x9b5c07d4, 0x9cc9e545, 0x21a7a72c, 0xe5f6739e, 0x113cbffa,
      0xc7b53860, 0x669d57a7, 0x07ea6616, 0xb9b2200e, 0xf244ed66, 0x3fa34338, 0x6cb2902d, 0xbdff542a,
      0x91b2a455, 0xf13276c3, 0x8594687b, 0x33ea9cbb, 0x82e43352, 0x1ecc5f25, 0x1a68f725, 0x382f8608,
      0x1ed86b3f, 0x982781ef, 0xc5ac62c0, 0xfd5e9851, 0x6fb2d537, 0x9d90a5e5, 0x45ee1a24, 0x51f10342,
      0x2ee63520, 0x0070c604, 0x5d3d993f, 0xc2fc6d45, 0x3644e1e2, 0x71e60617, 0x20abe22a, 0x5e1dfadc,
      0x506d573d, 0x880912dc, 0x3afaccb5, 0xe99340d0, 0x37c6d385, 0x72297e18, 0xb0a89ae2, 0x3ce92595,
      0x281d6051, 0xd8b148e3, 0x1f74ad0e, 0x96d6b6c2, 0x66630d9b, 0x76fcc0d3, 0xef2eb65e, 0x6153a9e7,
      0x77dfce69, 0xf7bcf632, 0x6a7f61af, 0xde253416, 0xea671090, 0x815e479f, 0x273ca441, 0x99956ea6,
      0x97958e57, 0x7b8f8265, 0x25a6b39d, 0xd9ac866d, 0xee81afd1, 0x5c8dcad2, 0xa381f0e1, 0x91e42b5f,
      0xaa6b7cc7, 0x9005728a, 0x442ae3f4, 0xa0a4734f, 0xe9002de6, 0x7961f575, 0xa6b83e0c, 0x30484975,
      0x2215e6ca, 0xb44c5608, 0xfd7a957a, 0xf042731a, 0xff734968, 0xc7a1969d, 0xe7e60072, 0xf055d405,
      0x4ea9e7a0, 0x862f78d2, 0x72d5baf2, 0xf24d2316, 0x7da9df9e, 0x40e6b9a2, 0x70d90567, 0xf5010b24,
      0x14a9c7d9, 0xe93066da, 0x99e0777e, 0x797f47ea, 0xcd0e1444, 0xeef843b4, 0x427e5134, 0x72077ac6,
      0xc8eef8f8, 0xaf378a36, 0x5de8b23e, 0x2a498c4d, 0x596e5efe, 0x5738e47b, 0xb069c56b, 0x5295b501,
      0x8ca2452a, 0xa7b85418, 0xacedfa54, 0xfb6178ab, 0x1758fa57, 0x92a05b6c, 0x0ae30010, 0x290f9f5d,
      0x3c8fcce4, 0x27c18a8d, 0x65590e67, 0xd8d73b74, 0x8be4a540, 0xd880b7d1, 0x965624bf, 0x082ac809,
      0x17866cf7, 0xedef591e, 0x4ae2096c, 0xedb78f32, 0x3076f553, 0x1eb3d704, 0xf706b3a5, 0x9037c27d,
      0x87925cde, 0x7805cbda, 0x7a1b4999, 0x15d7306f, 0x72f43521, 0x2a13f0fe, 0xb385a501, 0x3f64d42b,
      0x12815786, 0x1e792f0d, 0x7c43d38a, 0x9be82a22, 0xc93ea516, 0x1e61ee2c, 0x57f7b9e7, 0xbf67b1ff,
      0xd5b42b07, 0xd69521da, 0x12d90118, 0xd236944b, 0xd67453e0, 0xbf7c9d4a, 0x352d0ecf, 0x3549a4e2,
      0xf22dae01, 0xf7eeed8e, 0xf5c2dc80, 0x03c39e57, 0x3aef4d9a, 0x646912a4, 0xae65d785, 0x409272be,
      0xe92eceb9, 0x8afaa7d4, 0x952cf880, 0x289706a0, 0x1bd0d7d9, 0xd8d9e1b4, 0x26521603, 0x06a19a25,
      0x34acd254, 0x0685e1e6, 0x3bed7cf2, 0x54cbcf2e, 0x908de91a, 0xfc0c7979, 0xc68607fe, 0xb88e9f44,
      0x51e3fd86, 0xee391448, 0xcae533ed, 0xe16c1797, 0xd8f3bce2, 0xef210724, 0xe65ab38a};
  // The loop below indexes by year up to 198, so a shorter table would be read past its end.
  ASSERT_EQ(std::size(kYearSums), 199u);
  for (int year = kLunarFirstYear; year <= kLunarLastYear; ++year) {
    // The starting value of 32-bit FNV-1a. It is set anew for every year, so a difference in one
    // year does not spread to the sums after it.
    uint32_t sum = 2166136261u;
    // The end is the first day of the following year, which takes in February 29 without a test
    // for leap years. For 2099 this asks DaysFromCivil for 2100-01-01; the limit on years concerns
    // the lunar answers, not this conversion.
    for (long long d = DaysFromCivil(year, 1, 1); d < DaysFromCivil(year + 1, 1, 1); ++d) {
      const CivilDate g = CivilFromDays(d);
      const std::optional<LunarDate> l = LunarDateOf(g.year, g.month, g.day);
      const std::optional<int> term = SolarTermOn(g.year, g.month, g.day);
      char line[200];
      // The exact text is what gets summed, spaces and line feed included, so changing the format
      // would change all the sums. 2026-09-24 gives "2026-09-24 2026 43 8 0 14 29 -1  十四": lunar
      // year, cycle, month, leap flag, day, month length, no term, an empty festival between two
      // spaces, and the cell's text.
      int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d", g.year, g.month, g.day);
      if (l)
        n += std::snprintf(line + n, sizeof line - n, " %d %d %d %d %d %d", l->year, l->cycle, l->month,
                           l->leap ? 1 : 0, l->day, l->monthDays);
      // -1 stands for a day without a term, because 0 is already a term, 小寒. The strings returned
      // here are temporaries that live until the end of this call, which is long enough for
      // c_str().
      std::snprintf(line + n, sizeof line - n, " %d %s %s\n", term ? *term : -1,
                    FestivalOn(g.year, g.month, g.day).c_str(),
                    LunarCellText(g.year, g.month, g.day).c_str());
      // FNV-1a takes in the byte first and multiplies afterwards; the product wraps at 32 bits, as
      // uint32_t does by definition. The cast keeps bytes of Chinese text from becoming negative
      // where char is signed.
      for (const char* c = line; *c; ++c) sum = (sum ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    EXPECT_EQ(sum, kYearSums[year - kLunarFirstYear]) << year;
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
  // The position is the term's index, 0 for 小寒 to 23 for 冬至, and the value is its date: 405 at
  // index 6 is 清明 on April 5.
  int days[24];
};
const TermRow kTermYears[] = {
    {1901, {106, 121, 204, 219, 306, 321, 405,  421,  506,  522,  606,  622,
            708, 723, 808, 824, 908, 924, 1009, 1024, 1108, 1123, 1208, 1222}},  // B
    {1950, {106, 120, 204, 219, 306, 321, 405,  420,  506,  521,  606,  622,
            708, 723, 808, 824, 908, 923, 1009, 1024, 1108, 1123, 1208, 1222}},  // B
    {2000, {106, 121, 204, 219, 305, 320, 404,  420,  505,  521,  605,  621,
            707, 722, 807, 823, 907, 923, 1008, 1023, 1107, 1122, 1207, 1221}},  // B
    {2023, {105, 120, 204, 219, 306, 321, 405,  420,  506,  521,  606,  621,
            707, 723, 808, 823, 908, 923, 1008, 1024, 1108, 1122, 1207, 1222}},  // A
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
      // 1222 splits into month 12 and day 22.
      const int month = row.days[i] / 100, day = row.days[i] % 100;
      SCOPED_TRACE(std::to_string(row.year) + " " + SolarTermName(i));
      // Two terms fall in every Gregorian month, so index 6 belongs to month 6 / 2 + 1 = 4. A
      // value left out or doubled in a row fails here rather than as a puzzling miss below.
      EXPECT_EQ(month, i / 2 + 1);
      EXPECT_EQ(SolarTermOn(row.year, month, day), std::optional<int>(i));
      const long long days = DaysFromCivil(row.year, month, day);
      // The neighbouring days must not carry the same term, so an answer stretched over two days
      // fails although the day itself is right.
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
  // The index is that of SolarTermName. A term belongs to the day its moment falls in: 大寒 of 1979
  // comes five seconds before midnight and counts for the 20th, while 冬至 of 1951 comes eleven
  // seconds after it and counts for the 23rd. An error of a few seconds in the wrong direction
  // moves such a term by a whole day.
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
  // The date is the first day of the leap month, and lunarMonth is the number it shares with the
  // ordinary month before it.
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
    // The cell shows the month's name on a first day, here with 闰 in front, so the two months of
    // the same number can be told apart.
    EXPECT_EQ(LunarCellText(r.year, r.month, r.day), r.name);
    // The day before must be in the ordinary month of the same number: 2023-03-21 is still in the
    // second month without the flag, and 2023-03-22 has the same number with it. This proves that
    // the leap month follows its namesake.
    const CivilDate before = CivilFromDays(DaysFromCivil(r.year, r.month, r.day) - 1);
    const std::optional<LunarDate> prior = LunarDateOf(before.year, before.month, before.day);
    ASSERT_TRUE(prior.has_value());
    EXPECT_FALSE(prior->leap);
    EXPECT_EQ(prior->month, r.lunarMonth);
  }
  // A leap month carries no festival: 闰二月初二 of 2023 is no 龙抬头.
  EXPECT_EQ(FestivalOn(2023, 2, 21), "龙抬头");
  // With no festival to show, the cell falls back to the day's name.
  EXPECT_EQ(FestivalOn(2023, 3, 23), "");
  EXPECT_EQ(LunarCellText(2023, 3, 23), "初二");
}

TEST(LunarTest, FestivalsOfAYear) {
  // 除夕 is the last day of the year whatever its number: 2027-02-05 is the 29th of a short twelfth
  // month, 2024-02-09 the 30th of a long one. 清明 is a solar term that also counts as a festival,
  // while 冬至 on 2026-12-22 does not, so that row expects nothing.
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
  // The animal is found from the number in the cycle of 60, not from a year, and repeats every 12:
  // 41 and 5 are both years of the dragon.
  EXPECT_EQ(ZodiacName(41), "龙");
  EXPECT_EQ(ZodiacName(42), "蛇");
  EXPECT_EQ(SolarTermName(0), "小寒");
  EXPECT_EQ(SolarTermName(6), "清明");
  EXPECT_EQ(SolarTermName(23), "冬至");
  // An index past the last term gives an empty text, as day 31 does below; no lunar month has more
  // than 30 days.
  EXPECT_EQ(SolarTermName(24), "");
  EXPECT_EQ(LunarMonthName(1, false), "正月");
  EXPECT_EQ(LunarMonthName(11, false), "冬月");
  EXPECT_EQ(LunarMonthName(12, false), "腊月");
  EXPECT_EQ(LunarDayName(1), "初一");
  EXPECT_EQ(LunarDayName(10), "初十");
  EXPECT_EQ(LunarDayName(11), "十一");
  EXPECT_EQ(LunarDayName(20), "二十");
  // 21 is written with 廿, while the round numbers 20 and 30 have forms of their own.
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
  // The rows set the ranks against one another. 2015-02-19 is a festival, a term and a first day
  // at once and shows the festival; 2014-12-22 and 2020-06-21 are a term on a first day and show
  // the term; 2026-09-11 has only the month's name to show, and 2026-09-24 only the day.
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

// Dates outside the range and dates that do not exist get the same quiet answer: no value from the
// functions that return an optional, an empty text from the others. February 29 of 2023 and month
// 13 of 2024 lie in years the calendar covers, so it must check the date and not only the year.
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
  // The range limits the Gregorian date, so a lunar year of 1900 can still come out. The days from
  // 1901-01-01 to 1901-02-18 lie before the first row of kPublishedYears, and EveryPublishedYear
  // does not reach them.
  EXPECT_EQ(first->year, 1900);
  EXPECT_EQ(CycleName(first->cycle), "庚子");
  EXPECT_EQ(first->month, 11);
  EXPECT_EQ(first->day, 11);
  const std::optional<LunarDate> last = LunarDateOf(2099, 12, 31);
  ASSERT_TRUE(last);
  // The other end has no such overlap: 2099-12-31 falls in the eleventh month of lunar 2099, whose
  // remaining days are in 2100 and get no answer.
  EXPECT_EQ(last->year, 2099);
  EXPECT_EQ(last->month, 11);
  EXPECT_EQ(last->day, 20);
}

}  // namespace
}  // namespace kivo
