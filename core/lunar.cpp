/*
 * Turns a Gregorian date into its lunar date, solar term and festival by way of a day number. The
 * functions that take a date reject one outside the range first, because the table lookups index
 * by year without checking it. The lookups then pick the year's row and walk its month lengths or
 * decode its digits. LunarCellText combines the results into one text, while the name functions
 * cut theirs from packed strings or a list.
 */
#include "core/lunar.h"

#include "core/civil_date.h"
#include "core/lunar_table.h"

#include <string>

namespace kivo {

namespace {

bool InRange(int year, int month, int day) {
  if (year < kLunarFirstYear || year > kLunarLastYear || month < 1 || month > 12 || day < 1) return false;
  // A day past the month's end lands in the next month: April 31 becomes May 1, and 5 is not 4.
  return CivilFromDays(DaysFromCivil(year, month, 1) + day - 1).month == month;
}

int CycleOfYear(int year) {
  // 1984 gives 1980 % 60 = 0, so cycle 1; 2024 gives 41. Adding 60 before the second remainder
  // keeps years before 4 positive.
  return ((year - 4) % 60 + 60) % 60 + 1;
}

long long NewYearDays(int year) {
  const uint32_t row = lunar_table::kYears[year - lunar_table::kFirstYear];
  return DaysFromCivil(year, 1, 1) + (row >> 17 & 0x3F);
}

// Also answers for the day after the range, which the eve of a new year
// looks at.
std::optional<LunarDate> LunarDateOfDays(long long days) {
  int year = CivilFromDays(days).year;
  // Days before the lunar new year belong to the previous lunar year. The table-end test must come
  // first: it keeps NewYearDays from reading past the last row, and takes 2100-01-01 back to lunar
  // year 2099.
  if (year >= lunar_table::kFirstYear + lunar_table::kYearCount || days < NewYearDays(year)) --year;
  if (year < lunar_table::kFirstYear) return std::nullopt;
  const uint32_t row = lunar_table::kYears[year - lunar_table::kFirstYear];
  const int leap = static_cast<int>(row >> 13 & 0xF);
  long long start = NewYearDays(year);
  for (int i = 0; i < (leap ? 13 : 12); ++i) {
    const int length = row >> i & 1 ? 30 : 29;
    if (days < start + length) {
      LunarDate date;
      date.year = year;
      date.cycle = CycleOfYear(year);
      date.leap = leap != 0 && i == leap;
      // With leap month 4, index 3 is month 4, index 4 is the leap month 4, and index 5 is month
      // 5.
      date.month = leap != 0 && i >= leap ? i : i + 1;
      date.day = static_cast<int>(days - start) + 1;
      date.monthDays = length;
      return date;
    }
    start += length;
  }
  return std::nullopt;
}

std::optional<int> SolarTermOnDays(long long days) {
  const CivilDate civil = CivilFromDays(days);
  const char* terms = lunar_table::kTermDays[civil.year - lunar_table::kFirstTermYear];
  // April looks at terms 6 and 7. A digit 1 for term 6 means day 1 + 3 = 4; a digit 2 for term 7
  // means day 2 + 18 = 20.
  for (int i = (civil.month - 1) * 2; i < civil.month * 2; ++i)
    if (terms[i] - '0' + (i % 2 ? 18 : 3) == civil.day) return i;
  return std::nullopt;
}

constexpr int kQingming = 6;

std::string Chars(const char* text, int index, int count) {
  // Each character of these names is three bytes in UTF-8.
  return std::string(text + index * 3 * count, 3 * count);
}

}  // namespace

std::optional<LunarDate> LunarDateOf(int year, int month, int day) {
  if (!InRange(year, month, day)) return std::nullopt;
  return LunarDateOfDays(DaysFromCivil(year, month, day));
}

std::optional<int> SolarTermOn(int year, int month, int day) {
  if (!InRange(year, month, day)) return std::nullopt;
  return SolarTermOnDays(DaysFromCivil(year, month, day));
}

std::string SolarTermName(int index) {
  if (index < 0 || index >= 24) return std::string();
  return Chars(
      "小寒大寒立春雨水惊蛰春分清明谷雨立夏小满芒种夏至小暑大暑立秋处暑白露秋分寒露霜降立冬小雪大雪冬至",
      index, 2);
}

std::string CycleName(int cycle) {
  if (cycle < 1 || cycle > 60) return std::string();
  // Cycle 41 takes character 0 of the ten and character 4 of the twelve: 甲辰.
  return Chars("甲乙丙丁戊己庚辛壬癸", (cycle - 1) % 10, 1) +
         Chars("子丑寅卯辰巳午未申酉戌亥", (cycle - 1) % 12, 1);
}

std::string ZodiacName(int cycle) {
  if (cycle < 1 || cycle > 60) return std::string();
  return Chars("鼠牛虎兔龙蛇马羊猴鸡狗猪", (cycle - 1) % 12, 1);
}

std::string LunarMonthName(int month, bool leap) {
  if (month < 1 || month > 12) return std::string();
  static const char* const kNames[] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                       "七月", "八月", "九月", "十月", "冬月", "腊月"};
  return (leap ? std::string("闰") : std::string()) + kNames[month - 1];
}

std::string LunarDayName(int day) {
  if (day < 1 || day > 30) return std::string();
  // The round days are handled apart because (day - 1) % 10 would be 9 for them, past the nine
  // digits below. Day 21 gives 廿 and 一.
  if (day == 10) return "初十";
  if (day == 20) return "二十";
  if (day == 30) return "三十";
  return Chars("初十廿", (day - 1) / 10, 1) + Chars("一二三四五六七八九", (day - 1) % 10, 1);
}

std::string FestivalOn(int year, int month, int day) {
  if (!InRange(year, month, day)) return std::string();
  const long long days = DaysFromCivil(year, month, day);
  const std::optional<LunarDate> date = LunarDateOfDays(days);
  if (!date) return std::string();
  // The eve is the day before the new year, whether 腊月 ends on its 29th or
  // its 30th.
  const std::optional<LunarDate> next = LunarDateOfDays(days + 1);
  if (next && next->month == 1 && !next->leap && next->day == 1) return "除夕";
  // Festivals are not repeated in a leap month: the fifth day of a leap fifth month is not 端午.
  if (!date->leap) {
    static const struct {
      int month, day;
      const char* name;
    } kFestivals[] = {
        {1, 1, "春节"},  {1, 15, "元宵"}, {2, 2, "龙抬头"}, {5, 5, "端午"},  {7, 7, "七夕"},
        {7, 15, "中元"}, {8, 15, "中秋"}, {9, 9, "重阳"},   {12, 8, "腊八"}, {12, 23, "小年"},
    };
    for (const auto& f : kFestivals)
      if (f.month == date->month && f.day == date->day) return f.name;
  }
  // Comes last, so a lunar festival falling on the same day wins.
  if (SolarTermOnDays(days) == kQingming) return "清明";
  return std::string();
}

std::string LunarCellText(int year, int month, int day) {
  const std::optional<LunarDate> date = LunarDateOf(year, month, day);
  if (!date) return std::string();
  std::string festival = FestivalOn(year, month, day);
  if (!festival.empty()) return festival;
  if (const std::optional<int> term = SolarTermOn(year, month, day)) return SolarTermName(*term);
  if (date->day == 1) return LunarMonthName(date->month, date->leap);
  return LunarDayName(date->day);
}

}  // namespace kivo
