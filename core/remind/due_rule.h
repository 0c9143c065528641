#pragma once
// Whether a reminder's day rule matches a given local date. Days are counted
// on the calendar (days since 1970-01-01 of the proleptic Gregorian
// calendar), never in seconds, so daylight-saving changes cannot move a day.

#include "core/remind/task_record.h"

#include <ctime>

namespace kivo {

bool IsLeapYear(long long year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(long long year, int month);

// A local calendar date; month 1..12.
struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;

  // The date fields of a broken-down local time.
  static LocalDate FromTm(const std::tm& tm);
  bool IsValid() const;
  long long DaysSinceEpoch() const;
  // 0 Sunday .. 6 Saturday.
  int Weekday() const;
  LocalDate NextDay() const;

  bool operator==(const LocalDate& o) const { return year == o.year && month == o.month && day == o.day; }
  bool operator!=(const LocalDate& o) const { return !(*this == o); }
};

// The day rules, by DateType:
//   OnDate      TaskDate's year, month and day are the day's;
//   EveryNDays  Every is 1; or Every >= 2, TaskDate is a valid date on or
//               before the day and the days between are a multiple of Every;
//               never when Every < 1;
//   Weekly      the decimal digit of Every at position weekday (units digit =
//               Sunday) is not 0;
//   Monthly     Every is the day of the month (day 31 never matches a shorter
//               month);
//   Yearly      TaskDate's month and day are the day's (February 29 only
//               matches in leap years);
//   other       never (the later rules are read whole, with their extras:
//               IsDueOn(const Reminder&, ...) in reminder.h).
// A TaskDate that does not read as "%d-%d-%d" makes the rules that use it
// not due.
bool IsDueOn(const TaskRecord& task, const LocalDate& day);

}  // namespace kivo
