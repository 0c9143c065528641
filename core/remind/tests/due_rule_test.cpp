/*
 * Checks when a stored task falls due, the calendar arithmetic beneath that answer, and the
 * readers of a task's date and time text. The rule cases form a table of task, day and expected
 * answer, so a new case is a new row. The arithmetic is compared with the C library over a long
 * run of days instead of with fixed values. Text reading is tested apart from the rules, since it
 * has its own tolerance for blanks, padding and trailing text.
 */
#include "core/remind/due_rule.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The rule is stored as a plain int, which lets the table also pass values outside the enum, such
// as 5 and -1; those must never come out as due.
TaskRecord Rule(DateType type, const char* date, int every) {
  TaskRecord r;
  r.dateType = static_cast<int>(type);
  r.taskDate = date;
  // What this number means depends on the rule: a step in days, a weekday mask or a day of the
  // month. The on-date and yearly cases pass 0.
  r.every = every;
  return r;
}

}  // namespace

TEST(DueRule, EachRuleOnItsDays) {
  using D = DateType;
  const struct {
    const char* name;
    // For an interval, the days since the start must be a multiple of the step and not negative.
    // From 2009-12-30 with step 3, 2010-01-02 is 3 days on and due, while 2009-12-27 is 3 days
    // back and not due. A step of 1 is due whatever the date says, even a future or empty one; a
    // step of 0 or below is not due.
    TaskRecord task;
    // Weekly masks are decimal digits with Sunday in the units and Saturday in the millions:
    // 1000001 is Sunday and Saturday, 111110 is Monday to Friday. Weekly and monthly tasks must
    // work with an empty date.
    LocalDate today;
    // Days a month lacks are skipped, not moved: monthly 31 is not due on April 30, and yearly
    // February 29 is due on neither February 28 nor March 1 of 2023. An interval start of
    // 2009-02-30 is refused too; rolled over to March 2, it would make March 4 due with step 2.
    bool due;
  } cases[] = {
      {"on date, padded", Rule(D::OnDate, "2009-03-07", 0), {2009, 3, 7}, true},
      {"on date, plain form", Rule(D::OnDate, "2009-3-7", 0), {2009, 3, 7}, true},
      {"on date, other year", Rule(D::OnDate, "2009-03-07", 0), {2010, 3, 7}, false},
      {"on date, next day", Rule(D::OnDate, "2009-03-07", 0), {2009, 3, 8}, false},
      {"on date, empty", Rule(D::OnDate, "", 0), {2009, 3, 7}, false},
      {"on date, two numbers", Rule(D::OnDate, "2009-03", 0), {2009, 3, 7}, false},
      {"on date, slashes", Rule(D::OnDate, "2009/03/07", 0), {2009, 3, 7}, false},

      {"every 3, start day", Rule(D::EveryNDays, "2009-12-30", 3), {2009, 12, 30}, true},
      {"every 3, across the year end", Rule(D::EveryNDays, "2009-12-30", 3), {2010, 1, 2}, true},
      {"every 3, a week on", Rule(D::EveryNDays, "2009-12-30", 3), {2010, 1, 5}, true},
      {"every 3, day before start", Rule(D::EveryNDays, "2009-12-30", 3), {2009, 12, 29}, false},
      {"every 3, off day", Rule(D::EveryNDays, "2009-12-30", 3), {2009, 12, 31}, false},
      {"every 3, long before start", Rule(D::EveryNDays, "2009-12-30", 3), {2009, 12, 27}, false},
      {"every 1, start in the future", Rule(D::EveryNDays, "2030-01-01", 1), {2009, 1, 1}, true},
      {"every 1, no date at all", Rule(D::EveryNDays, "", 1), {2009, 1, 1}, true},
      {"every 0", Rule(D::EveryNDays, "2009-01-01", 0), {2009, 1, 1}, false},
      {"every -2", Rule(D::EveryNDays, "2009-01-01", -2), {2009, 1, 3}, false},
      {"every 2, empty date", Rule(D::EveryNDays, "", 2), {2009, 1, 1}, false},
      {"every 2, malformed date", Rule(D::EveryNDays, "soon", 2), {2009, 1, 1}, false},
      {"every 2, no such day", Rule(D::EveryNDays, "2009-02-30", 2), {2009, 3, 4}, false},
      {"every 2, over a leap day", Rule(D::EveryNDays, "2024-02-27", 2), {2024, 2, 29}, true},
      {"every 2, after a leap day", Rule(D::EveryNDays, "2024-02-27", 2), {2024, 3, 1}, false},
      {"every 2, after a common Feb", Rule(D::EveryNDays, "2023-02-27", 2), {2023, 3, 1}, true},
      {"every 365, over a leap year", Rule(D::EveryNDays, "2023-03-01", 365), {2024, 2, 29}, true},
      {"every 365, a calendar year on", Rule(D::EveryNDays, "2023-03-01", 365), {2024, 3, 1}, false},
      {"every 7, centuries on", Rule(D::EveryNDays, "1900-01-01", 7), {2100, 12, 27}, true},

      {"weekly Sun+Sat on Saturday", Rule(D::Weekly, "2024-03-01", 1000001), {2024, 3, 9}, true},
      {"weekly Sun+Sat on Sunday", Rule(D::Weekly, "2024-03-01", 1000001), {2024, 3, 10}, true},
      {"weekly Sun+Sat on Monday", Rule(D::Weekly, "2024-03-01", 1000001), {2024, 3, 11}, false},
      {"weekly Mon-Fri on Monday", Rule(D::Weekly, "", 111110), {2024, 3, 11}, true},
      {"weekly Mon-Fri on Friday", Rule(D::Weekly, "", 111110), {2024, 3, 15}, true},
      {"weekly Mon-Fri on Saturday", Rule(D::Weekly, "", 111110), {2024, 3, 16}, false},
      {"weekly Mon-Fri on Sunday", Rule(D::Weekly, "", 111110), {2024, 3, 17}, false},
      {"weekly mask 0", Rule(D::Weekly, "", 0), {2024, 3, 11}, false},

      {"monthly 31 in April", Rule(D::Monthly, "", 31), {2024, 4, 30}, false},
      {"monthly 31 in May", Rule(D::Monthly, "", 31), {2024, 5, 31}, true},
      {"monthly 29 in a common February", Rule(D::Monthly, "", 29), {2023, 2, 28}, false},
      {"monthly 7", Rule(D::Monthly, "", 7), {2009, 3, 7}, true},
      {"monthly 7 on the 8th", Rule(D::Monthly, "", 7), {2009, 3, 8}, false},

      {"yearly March 7, years on", Rule(D::Yearly, "2009-3-7", 0), {2025, 3, 7}, true},
      {"yearly March 7, day after", Rule(D::Yearly, "2009-3-7", 0), {2025, 3, 8}, false},
      {"yearly Feb 29 in a leap year", Rule(D::Yearly, "2008-2-29", 0), {2024, 2, 29}, true},
      {"yearly Feb 29, Feb 28 of a common year", Rule(D::Yearly, "2008-2-29", 0), {2023, 2, 28}, false},
      {"yearly Feb 29, Mar 1 of a common year", Rule(D::Yearly, "2008-2-29", 0), {2023, 3, 1}, false},
      {"yearly, malformed", Rule(D::Yearly, "x", 0), {2025, 3, 7}, false},

      {"unknown rule 5", Rule(static_cast<D>(5), "2009-03-07", 1), {2009, 3, 7}, false},
      {"unknown rule -1", Rule(static_cast<D>(-1), "2009-03-07", 1), {2009, 3, 7}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsDueOn(c.task, c.today), c.due);
  }
}

// The day count and weekday agree with the C library's UTC calendar (which
// has no daylight saving) on every day of three centuries.
TEST(DueRule, CalendarArithmeticMatchesTheCLibrary) {
  // Starting before 1970 covers negative day counts. The run passes 1900 and 2100, which have no
  // February 29, and 2000, which has one.
  LocalDate d{1850, 1, 1};
  for (int i = 0; i < 365 * 300; ++i, d = d.NextDay()) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = 12;
    const time_t t = timegm(&tm);
    std::tm back{};
    // The expected weekday comes from this conversion back, so it is the library's own reading of
    // t.
    gmtime_r(&t, &back);
    ASSERT_TRUE(d.IsValid());
    // Taking off the 12 hours first makes the division exact. For 1969-12-31 t is -43200, which
    // becomes -86400 and gives -1; dividing -43200 directly would truncate to 0.
    ASSERT_EQ(d.DaysSinceEpoch(), (t - 12 * 3600) / 86400) << d.year << "-" << d.month << "-" << d.day;
    ASSERT_EQ(d.Weekday(), back.tm_wday) << d.year << "-" << d.month << "-" << d.day;
    ASSERT_EQ(LocalDate::FromTm(back), d);
  }
}

TEST(TaskFields, DateAndTimeTextsReadAsScanfWould) {
  const struct {
    const char* text;
    // Blanks before a number are skipped and text after the third number is ignored, but a blank
    // before a dash ends the match. A number too large for int is held at 2147483647, so true does
    // not promise a real calendar date.
    bool date;
    int y, m, d;
  } dates[] = {
      {"2009-03-07", true, 2009, 3, 7},
      {"2009-3-7", true, 2009, 3, 7},
      {" 2009- 3- 7x", true, 2009, 3, 7},
      {"2009-3", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"2009 -3-7", false, 0, 0, 0},
      {"99999999999-1-1", true, 2147483647, 1, 1},
  };
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(ParseTaskDate(c.text, y, m, d), c.date);
    if (c.date) {
      EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({c.y, c.m, c.d}));
    }
  }
  const struct {
    const char* text;
    // Unlike the date, the time is range-checked: hours 0 to 23 and minutes 0 to 59. One-digit
    // parts are accepted.
    bool ok;
    int h, m;
  } times[] = {
      {"08:31", true, 8, 31}, {"8:31", true, 8, 31},  {"23:59", true, 23, 59}, {"00:00", true, 0, 0},
      {"8:5", true, 8, 5},    {"24:00", false, 0, 0}, {"12:60", false, 0, 0},  {"-1:30", false, 0, 0},
      {"8", false, 0, 0},     {"", false, 0, 0},      {"ab:cd", false, 0, 0},  {"08.31", false, 0, 0},
  };
  for (const auto& c : times) {
    SCOPED_TRACE(c.text);
    // Starting from -1 means a reader that returned true without setting the outputs would fail
    // even for 00:00.
    int h = -1, m = -1;
    EXPECT_EQ(ParseTaskTime(c.text, h, m), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::make_pair(h, m), std::make_pair(c.h, c.m));
    }
  }
  EXPECT_EQ(FormatTaskTime(8, 5), "08:05");
}
