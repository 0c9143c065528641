#include "core/remind/reminder.h"

#include "core/civil_date.h"
#include "core/lunar.h"

#include <cstdio>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

Reminder Rule(DateType type, const char* date, int every, RuleExtras extras = {},
              const char* time = "09:00") {
  Reminder r;
  r.row.dateType = static_cast<int>(type);
  r.row.taskDate = date;
  r.row.taskTime = time;
  r.row.every = every;
  r.row.taskContent = "x";
  r.extras = extras;
  return Normalized(r);
}

Reminder Lunar(int month, int day, bool leap = false, RuleExtras extras = {}) {
  extras.leapMonth = leap;
  char date[32];
  std::snprintf(date, sizeof date, "2020-%d-%d", month, day);
  return Rule(DateType::LunarYearly, date, 0, extras);
}

LocalDate Day(const char* text) {
  LocalDate d;
  EXPECT_TRUE(ParseTaskDate(text, d.year, d.month, d.day));
  return d;
}

std::string DayText(long long days) {
  const CivilDate c = CivilFromDays(days);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", c.year, c.month, c.day);
  return out;
}

std::string StampText(MinuteStamp s) {
  const int m = MinuteOfDay(s);
  char out[16];
  std::snprintf(out, sizeof out, " %02d:%02d", m / 60, m % 60);
  return DayText(DateOfStamp(s).DaysSinceEpoch()) + out;
}

// The days IsDueOn matches in [from, to], "yyyy-mm-dd".
std::vector<std::string> DueDays(const Reminder& r, const char* from, const char* to) {
  std::vector<std::string> out;
  for (long long d = Day(from).DaysSinceEpoch(); d <= Day(to).DaysSinceEpoch(); ++d) {
    const CivilDate c = CivilFromDays(d);
    if (IsDueOn(r, LocalDate{c.year, c.month, c.day})) out.push_back(DayText(d));
  }
  return out;
}

// Up to n occurrences after the start of a day, by NextDue, as days; "none"
// when they end.
std::vector<std::string> Next(const Reminder& r, const char* after, int n) {
  std::vector<std::string> out;
  MinuteStamp at = StampOf(Day(after), 0);
  for (int i = 0; i < n; ++i) {
    const std::optional<MinuteStamp> next = NextDue(r, at);
    if (!next) {
      out.push_back("none");
      break;
    }
    EXPECT_GT(*next, at);
    out.push_back(DayText(DateOfStamp(*next).DaysSinceEpoch()));
    at = *next;
  }
  return out;
}

RuleExtras Ends(const char* end, int count = 0, const char* start = nullptr) {
  RuleExtras x;
  if (end) x.endDate = Day(end);
  if (start) x.startDate = Day(start);
  x.count = count;
  return x;
}

}  // namespace

// What people who keep lunar days expect, case by case: a day 30 falls on
// the last day of a short month; a leap-month day falls in the leap month
// where the year has it and in the ordinary month where it has not; an
// ordinary month's day falls once, in the ordinary month, also in a year
// with a leap twin. 2020 has 闰四月, 2023 闰二月, 2025 闰六月; lunar 2024
// ends with a 腊月 of 29 days, lunar 2023 with one of 30.
TEST(LunarRules, TheHardCasesFollowThePolicy) {
  const struct {
    const char* name;
    Reminder rule;
    const char *from, *to;
    std::vector<std::string> days;
  } cases[] = {
      {"四月初八 in a year with 闰四月: once, in 四月",
       Lunar(4, 8),
       "2020-01-01",
       "2020-12-31",
       {"2020-04-30"}},
      {"闰四月初八 in a year with 闰四月: in the leap month",
       Lunar(4, 8, true),
       "2020-01-01",
       "2020-12-31",
       {"2020-05-30"}},
      {"闰四月初八 in a year without: in 四月",
       Lunar(4, 8, true),
       "2021-01-01",
       "2021-12-31",
       {"2021-05-19"}},
      {"闰二月初二 and 二月初二 in 2023", Lunar(2, 2, true), "2023-01-01", "2023-12-31", {"2023-03-23"}},
      {"二月初二 in 2023: not in the leap month", Lunar(2, 2), "2023-01-01", "2023-12-31", {"2023-02-21"}},
      {"腊月三十 in a 腊月 of 29 days: its last day",
       Lunar(12, 30),
       "2024-03-01",
       "2025-02-28",
       {"2025-01-28"}},
      {"腊月三十 in a 腊月 of 30 days", Lunar(12, 30), "2023-03-01", "2024-02-28", {"2024-02-09"}},
      {"农历每月 初一: leap months included",
       Rule(DateType::LunarMonthly, "", 1),
       "2025-06-01",
       "2025-08-31",
       {"2025-06-25", "2025-07-25", "2025-08-23"}},
      {"农历每月 三十: the last day of each month",
       Rule(DateType::LunarMonthly, "", 30),
       "2025-01-01",
       "2025-02-28",
       {"2025-01-28", "2025-02-27"}},
      {"before 1901 and after 2099: never", Lunar(1, 1), "1900-01-01", "1900-12-31", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DueDays(c.rule, c.from, c.to), c.days);
    // NextDue finds the same days.
    std::vector<std::string> next = Next(c.rule, c.from, static_cast<int>(c.days.size()) + 1);
    while (!next.empty() && (next.back() == "none" || next.back() > c.to)) next.pop_back();
    EXPECT_EQ(next, c.days);
  }
  EXPECT_EQ(Next(Lunar(1, 1), "1850-06-01", 1), std::vector<std::string>{"1901-02-19"});
  EXPECT_EQ(Next(Lunar(12, 1), "2099-06-01", 2), (std::vector<std::string>{"none"}));
}

// Every lunar rule against the calendar's own lunar dates over all 199
// years: the months of each lunar year are read off core/lunar day by day,
// and each rule must fall exactly where the policy puts it in each year,
// found both ways (IsDueOn day by day, NextDue jumping).
TEST(LunarRules, AgreeWithTheCalendarFrom1901To2099) {
  struct Month {
    long long first = 0;
    int days = 0;
  };
  std::map<std::tuple<int, int, bool>, Month> months;  // (lunar year, month, leap)
  std::map<int, int> leapOf;
  const long long first = DaysFromCivil(kLunarFirstYear, 1, 1), last = DaysFromCivil(kLunarLastYear, 12, 31);
  for (long long d = first; d <= last; ++d) {
    const CivilDate c = CivilFromDays(d);
    const std::optional<LunarDate> l = LunarDateOf(c.year, c.month, c.day);
    ASSERT_TRUE(l);
    Month& m = months[{l->year, l->month, l->leap}];
    if (l->day == 1 || d == first) m.first = d - (l->day - 1);
    m.days = l->monthDays;
    if (l->leap) leapOf[l->year] = l->month;
  }
  const auto expected = [&](int year, int month, bool leap, int day) -> std::optional<long long> {
    const bool inLeap = leap && leapOf.count(year) && leapOf[year] == month;
    const auto found = months.find({year, month, inLeap});
    if (found == months.end()) return std::nullopt;
    const long long d = found->second.first + std::min(day, found->second.days) - 1;
    if (d < first || d > last) return std::nullopt;
    return d;
  };
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= 30; ++day)
      for (const bool leap : {false, true}) {
        SCOPED_TRACE(std::to_string(month) + "-" + std::to_string(day) + (leap ? " leap" : ""));
        const Reminder r = Lunar(month, day, leap);
        std::vector<long long> want;
        for (int year = kLunarFirstYear - 1; year <= kLunarLastYear; ++year)
          if (const std::optional<long long> d = expected(year, month, leap, day)) want.push_back(*d);
        std::vector<long long> got;
        for (MinuteStamp at = StampOf(LocalDate{1901, 1, 1}, 0) - 1;;) {
          const std::optional<MinuteStamp> next = NextDue(r, at);
          if (!next) break;
          got.push_back(DateOfStamp(*next).DaysSinceEpoch());
          at = *next;
        }
        ASSERT_EQ(got, want);
        // IsDueOn on the days around each, and on every day of a few years.
        for (const long long d : want) {
          const CivilDate c = CivilFromDays(d), b = CivilFromDays(d - 1);
          EXPECT_TRUE(IsDueOn(r, LocalDate{c.year, c.month, c.day})) << DayText(d);
          EXPECT_FALSE(IsDueOn(r, LocalDate{b.year, b.month, b.day})) << DayText(d - 1);
        }
      }
  // 农历每月: every month of the calendar, leap ones too, once.
  for (const int day : {1, 15, 29, 30}) {
    SCOPED_TRACE(day);
    const Reminder r = Rule(DateType::LunarMonthly, "", day);
    std::vector<long long> want;
    for (const auto& [key, m] : months)
      if (const long long d = m.first + std::min(day, m.days) - 1; d >= first && d <= last) want.push_back(d);
    std::sort(want.begin(), want.end());
    std::vector<long long> got;
    for (long long d = first; d <= last; ++d) {
      const CivilDate c = CivilFromDays(d);
      if (IsDueOn(r, LocalDate{c.year, c.month, c.day})) got.push_back(d);
    }
    EXPECT_EQ(got, want);
    std::vector<long long> jumped;
    for (MinuteStamp at = StampOf(LocalDate{1901, 1, 1}, 0) - 1;;) {
      const std::optional<MinuteStamp> next = NextDue(r, at);
      if (!next) break;
      jumped.push_back(DateOfStamp(*next).DaysSinceEpoch());
      at = *next;
    }
    EXPECT_EQ(jumped, want);
  }
}

TEST(LunarRules, TheYearsLeapMonthsAndDates) {
  EXPECT_EQ(LunarLeapMonth(2020), 4);
  EXPECT_EQ(LunarLeapMonth(2023), 2);
  EXPECT_EQ(LunarLeapMonth(2025), 6);
  EXPECT_EQ(LunarLeapMonth(2024), 0);
  EXPECT_EQ(LunarLeapMonth(2100), 0);
  EXPECT_EQ(LunarMonthDays(2020, 4, true), 29);
  EXPECT_EQ(LunarMonthDays(2021, 4, true), 0);
  EXPECT_EQ(LunarMonthDays(2024, 12, false), 29);
  ASSERT_TRUE(SolarOfLunar(2027, 8, false, 15));
  EXPECT_EQ(*SolarOfLunar(2027, 8, false, 15), Day("2027-09-15"));
  EXPECT_FALSE(SolarOfLunar(2024, 12, false, 30));
  EXPECT_FALSE(SolarOfLunar(1900, 1, false, 1));  // 1900-01-31, before the range
}

// Every repeating rule across month and year ends and leap years, with its
// end date or count.
TEST(Rules, OccurrencesAcrossMonthAndYearEndsWithEndsAndCounts) {
  RuleExtras second, lastOne, fifth, twoWeeks, threeWeeks;
  second.nth = 2;
  lastOne.nth = -1;
  fifth.nth = 5;
  twoWeeks.interval = 2;
  threeWeeks.interval = 3;
  RuleExtras lunarEnd = Ends("2028-12-31");
  const struct {
    const char* name;
    Reminder rule;
    const char* after;
    std::vector<std::string> next;
  } cases[] = {
      {"每月最后一天 over a leap February",
       Rule(DateType::LastDayOfMonth, "", 0),
       "2027-12-30",
       {"2027-12-31", "2028-01-31", "2028-02-29", "2028-03-31"}},
      {"每月第二个星期一",
       Rule(DateType::WeekdayOfMonth, "", 1, second),
       "2027-01-01",
       {"2027-01-11", "2027-02-08", "2027-03-08"}},
      {"每月最后一个星期五 over the year end",
       Rule(DateType::WeekdayOfMonth, "", 5, lastOne),
       "2027-12-01",
       {"2027-12-31", "2028-01-28", "2028-02-25"}},
      {"每月第五个星期一: only months that have one",
       Rule(DateType::WeekdayOfMonth, "", 1, fifth),
       "2027-01-01",
       {"2027-03-29", "2027-05-31", "2027-08-30"}},
      {"每2周 一 三 from a Wednesday",
       Rule(DateType::WeeksOnDays, "2027-01-06", 1010, twoWeeks),
       "2027-01-01",
       {"2027-01-06", "2027-01-18", "2027-01-20", "2027-02-01"}},
      {"每3周 日 over the year end",
       Rule(DateType::WeeksOnDays, "2026-12-27", 1, threeWeeks),
       "2026-12-01",
       {"2026-12-27", "2027-01-17", "2027-02-07"}},
      {"every 10 days, 3 times, over a leap day",
       Rule(DateType::EveryNDays, "2028-02-20", 10, Ends(nullptr, 3)),
       "2028-01-01",
       {"2028-02-20", "2028-03-01", "2028-03-11", "none"}},
      {"每月 31日 until May",
       Rule(DateType::Monthly, "", 31, Ends("2027-05-31")),
       "2027-01-01",
       {"2027-01-31", "2027-03-31", "2027-05-31", "none"}},
      {"every February 29, twice",
       Rule(DateType::Yearly, "2027-2-29", 0, Ends(nullptr, 2, "2027-01-01")),
       "2020-01-01",
       {"2028-02-29", "2032-02-29", "none"}},
      {"每周 六 until a Saturday",
       Rule(DateType::Weekly, "", 1000000, Ends("2027-01-16")),
       "2027-01-01",
       {"2027-01-02", "2027-01-09", "2027-01-16", "none"}},
      {"every day from a start, twice",
       Rule(DateType::EveryNDays, "", 1, Ends(nullptr, 2, "2027-12-31")),
       "2027-01-01",
       {"2027-12-31", "2028-01-01", "none"}},
      {"农历每年 八月十五 until 2028",
       Lunar(8, 15, false, lunarEnd),
       "2027-01-01",
       {"2027-09-15", "2028-10-03", "none"}},
      {"农历每月 初一 twice from July 2025",
       Rule(DateType::LunarMonthly, "", 1, Ends(nullptr, 2, "2025-07-01")),
       "2025-01-01",
       {"2025-07-25", "2025-08-23", "none"}},
      {"once, with a notice",
       Rule(DateType::OnDate, "2027-05-01", 0, Ends("2027-12-31")),
       "2027-01-01",
       {"2027-05-01", "none"}},
      {"an end before the start: never",
       Rule(DateType::EveryNDays, "", 1, Ends("2027-01-01", 0, "2027-02-01")),
       "2026-01-01",
       {"none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Next(c.rule, c.after, static_cast<int>(c.next.size())), c.next);
    // IsDueOn agrees day by day up to the last occurrence.
    std::vector<std::string> days = c.next;
    if (days.back() == "none") days.pop_back();
    EXPECT_EQ(DueDays(c.rule, c.after, days.empty() ? "2030-12-31" : days.back().c_str()), days);
  }
}

// The DateType a reminder is stored with: a reader of the five first rules
// finds none of its rules in a reminder that needs extras.
TEST(Rules, RulesWithExtrasTakeDateTypesAnOlderReaderSkips) {
  RuleExtras notice;
  notice.advanceMinutes = 60;
  const struct {
    const char* name;
    Reminder rule;
    int stored;
  } cases[] = {
      {"weekly", Rule(DateType::Weekly, "", 10), 2},
      {"weekly with an end", Rule(DateType::Weekly, "", 10, Ends("2027-06-01")), 12},
      {"yearly with a notice", Rule(DateType::Yearly, "2027-1-5", 0, notice), 14},
      {"once with a notice", Rule(DateType::OnDate, "2027-01-05", 0, notice), 10},
      {"a Ruled type without extras", Rule(DateType::MonthlyRuled, "", 5), 3},
      {"lunar", Lunar(8, 15), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rule.row.dateType, c.stored);
    for (LocalDate d{2027, 1, 1}; d.year == 2027 && c.stored > 4; d = d.NextDay())
      ASSERT_FALSE(IsDueOn(c.rule.row, d)) << "an older reader would fire it";
  }
  // An unknown rule is never due, nor next.
  Reminder unknown = Rule(DateType::EveryNDays, "", 1);
  unknown.row.dateType = 42;
  EXPECT_FALSE(IsDueOn(unknown, Day("2027-01-01")));
  EXPECT_FALSE(NextDue(unknown, 0));
}

// A reminder set on 农历三月初八 with a notice a day before pops up the day
// before and on the day, every year; the notice alone when so chosen.
TEST(Rules, AnAdvanceNoticeComesBeforeEachOccurrence) {
  // 三月初八 of 2027 and 2028 as the calendar shows them.
  std::vector<long long> birthdays;
  for (long long d = DaysFromCivil(2027, 1, 1); d <= DaysFromCivil(2028, 12, 31); ++d) {
    const CivilDate c = CivilFromDays(d);
    const auto l = LunarDateOf(c.year, c.month, c.day);
    if (l && l->month == 3 && !l->leap && l->day == 8) birthdays.push_back(d);
  }
  ASSERT_EQ(birthdays.size(), 2u);
  RuleExtras dayBefore;
  dayBefore.advanceMinutes = 24 * 60;
  const auto fired = [](const Reminder& r, int n) {
    std::vector<std::string> out;
    MinuteStamp at = StampOf(LocalDate{2027, 1, 1}, 0);
    for (int i = 0; i < n; ++i) {
      const std::optional<Firing> f = NextFiring(r, at);
      if (!f) break;
      out.push_back(StampText(f->at) + (f->IsNotice() ? " notice of" + StampText(f->dueAt) : ""));
      at = f->at;
    }
    return out;
  };
  const auto stamp = [](long long day, int minute) { return StampText(day * kMinutesPerDay + minute); };
  EXPECT_EQ(
      fired(Lunar(3, 8, false, dayBefore), 4),
      (std::vector<std::string>{
          stamp(birthdays[0] - 1, 540) + " notice of" + stamp(birthdays[0], 540), stamp(birthdays[0], 540),
          stamp(birthdays[1] - 1, 540) + " notice of" + stamp(birthdays[1], 540), stamp(birthdays[1], 540)}));
  RuleExtras only = dayBefore;
  only.atTime = false;
  only.advanceMinutes = 90;
  EXPECT_EQ(fired(Lunar(3, 8, false, only), 2),
            (std::vector<std::string>{stamp(birthdays[0], 450) + " notice of" + stamp(birthdays[0], 540),
                                      stamp(birthdays[1], 450) + " notice of" + stamp(birthdays[1], 540)}));
  // A daily one with a day's notice: a notice and an occurrence share each
  // minute, and the occurrence is named.
  EXPECT_EQ(fired(Rule(DateType::EveryNDays, "", 1, dayBefore), 2),
            (std::vector<std::string>{"2027-01-01 09:00", "2027-01-02 09:00"}));
}
