#pragma once
// A reminder whole: its row of table "Task" and, for the rules that need
// more than the seven columns hold, its row of the side table
//   TaskRule(ID integer primary key, Interval integer, StartDate text,
//            EndDate text, Count integer, AdvanceMinutes integer,
//            AtTime integer, LeapMonth integer, Nth integer)
// keyed by the row's ID (TaskStore makes it when a reminder first needs it,
// and keeps it in step with "Task").
//
// Compatibility: a row of DateType 0..4 never has extras (RuleExtras{}), so
// a file without new rules reads, and is written, as before; a reader that
// knows only 0..4 finds no rule it knows in DateType 5 and up and skips the
// row. Normalized() gives the DateType a reminder is stored with.
//
// Lunar dates are those of core/lunar.h (China Standard Time, 1901-2099);
// outside that range a lunar rule is never due. Policy for the hard cases:
//   - a day 30 in a month of 29 days falls on that month's last day (29);
//   - a rule on a leap month (闰四月) falls in the leap month in the years
//     that have it, and in the ordinary month (四月) in the years without;
//   - a rule on an ordinary month falls once a year, in the ordinary month,
//     also in a year that has its leap twin;
//   - LunarMonthly falls in every lunar month, leap months included.

#include "core/remind/due_groups.h"
#include "core/remind/due_rule.h"
#include "core/remind/task_record.h"

#include <optional>

namespace kivo {

// What a rule needs beyond the seven columns. The defaults are "none".
struct RuleExtras {
  // WeeksOnDays: every that many weeks, 1..520 (0 reads as 1).
  int interval = 1;
  // Not valid: none. No occurrence falls before startDate or after endDate.
  LocalDate startDate;
  LocalDate endDate;
  // 0: no limit; n: only the first n occurrences count, from startDate or,
  // without one, from TaskDate for OnDate, EveryNDays and WeeksOnDays; a
  // rule with neither has no first occurrence and so is not limited.
  int count = 0;
  // 0: none. Else a notice pops up this many minutes before each
  // occurrence (days and hours are given in minutes), saying when it is due.
  int advanceMinutes = 0;
  // With a notice: whether a second pop-up comes at the occurrence itself.
  // Without one the occurrence always pops up.
  bool atTime = true;
  // LunarYearly: the month is the leap month of that number (闰).
  bool leapMonth = false;
  // WeekdayOfMonth: 1..5 the n-th such weekday, -1 the last.
  int nth = 0;

  // Whether nothing is set that needs the side table.
  bool IsDefault() const;
  bool operator==(const RuleExtras& o) const;
  bool operator!=(const RuleExtras& o) const { return !(*this == o); }
};

struct Reminder {
  TaskRecord row;
  RuleExtras extras;
};

// The rule without its Ruled form: 10..14 give 0..4, others are as they are.
int BaseDateType(int dateType);
// The reminder as it is stored: a rule of 0..4 with extras becomes 10..14
// (so that an older reader skips it), one of 10..14 without extras 0..4;
// extras a rule does not use are reset (leapMonth outside LunarYearly, nth
// outside WeekdayOfMonth, interval outside WeeksOnDays).
Reminder Normalized(Reminder reminder);

// The whole day rule: the rule of DateType (due_rule.h for 0..4 and their
// Ruled forms, the list in task_record.h for the others), then start, end
// and count. Unknown DateTypes are never due.
bool IsDueOn(const Reminder& reminder, const LocalDate& day);
bool IsDueOn(const TaskRecord& row, const RuleExtras& extras, const LocalDate& day);
// The minute of the day at which it is due on day; -1 when it is not (or
// TaskTime does not read as a time; "8:31" reads as 08:31).
int DueMinuteOn(const Reminder& reminder, const LocalDate& day);

// The first occurrence (local minute of the reminder's own time) after the
// minute after; none when there is none (an end passed, a count used up, a
// lunar date past 2099, a rule that never matches).
std::optional<MinuteStamp> NextDue(const Reminder& reminder, MinuteStamp after);

// One pop-up of a reminder: a notice before an occurrence (at < dueAt), or
// the occurrence itself (at == dueAt).
struct Firing {
  MinuteStamp at = 0;
  MinuteStamp dueAt = 0;
  bool IsNotice() const { return at != dueAt; }
};
// The first pop-up after the minute after, notices included; where a
// notice and an occurrence share a minute, the occurrence.
std::optional<Firing> NextFiring(const Reminder& reminder, MinuteStamp after);

// The lunar calendar as the rules read it (core/lunar.h's data).
// Lunar years are named by the Gregorian year they began in; 1900 (in which
// 1901-01-01 falls) .. 2099 are known.
// The leap month of a lunar year: 1..12; 0 when it has none or is not known.
int LunarLeapMonth(int lunarYear);
// 29 or 30; 0 when that month is not in that year.
int LunarMonthDays(int lunarYear, int month, bool leap);
// The Gregorian date of a lunar date; none when it does not exist or lies
// outside 1901-01-01 .. 2099-12-31.
std::optional<LocalDate> SolarOfLunar(int lunarYear, int month, bool leap, int day);

}  // namespace kivo
