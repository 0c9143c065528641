#pragma once
// One reminder as "Task.dat" stores it, and the text forms of its date and
// time columns.

#include <wx/string.h>

#include <string_view>

// Day rule of a reminder (column DateType).
enum class DateType : int {
  OnDate = 0,      // TaskDate is the one day, "yyyy-mm-dd"
  EveryNDays = 1,  // TaskDate is the start day, Every the interval 1..365
  Weekly = 2,      // Every: sum of 10^d for each chosen weekday d (0 Sunday .. 6 Saturday)
  Monthly = 3,     // Every: day of the month 1..31
  Yearly = 4,      // TaskDate "y-m-d" without leading zeros; the year is not used

  // Rules a reader of the five above skips (never due there). What they need
  // beyond the seven columns is in the side table TaskRule (RuleExtras, see
  // core/remind/reminder.h).
  LunarYearly = 5,     // TaskDate "y-m-d": the lunar year it was set in (not used), the lunar
                       // month 1..12 and day 1..30; RuleExtras::leapMonth: the month is 闰
  LunarMonthly = 6,    // Every: the lunar day 1..30, in every lunar month, leap months included
  WeeksOnDays = 7,     // Every as for Weekly; TaskDate the start day, whose week (Sunday to
                       // Saturday) is the first; RuleExtras::interval: every that many weeks
  LastDayOfMonth = 8,  // the month's last day; TaskDate and Every not used
  WeekdayOfMonth = 9,  // Every: the weekday 0 Sunday .. 6 Saturday; RuleExtras::nth: 1..5, or
                       // -1 for the month's last such weekday
  // The five first rules with an end, a count or advance notice (RuleExtras):
  // the columns as for the rule 10 less.
  OnDateRuled = 10,
  EveryNDaysRuled = 11,
  WeeklyRuled = 12,
  MonthlyRuled = 13,
  YearlyRuled = 14,
};

// What a reminder does (column TaskType).
enum class TaskType : int {
  TextMessage = 0,  // TaskContent is the message text
  RunProgram = 1,   // TaskContent is "\"<program>\" <arguments>", or the quoted program alone
};

// One row of the table Task, columns in table order. The numbers are kept as
// read, so a rule or type outside the enums above stays as it is.
struct TaskRecord {
  int id = 0;
  int dateType = 0;
  wxString taskDate;
  wxString taskTime;
  int every = 0;
  int taskType = 0;
  wxString taskContent;
};

namespace kivo {

// Reads "%d-%d-%d" as the C library's scanf would (blanks before each number,
// an optional sign, anything after the third number ignored): year, month,
// day. False when any of the three numbers is missing. The values are not
// checked against the calendar.
bool ParseTaskDate(std::string_view text, int& year, int& month, int& day);

// Reads "%d:%d" the same way into hour and minute and accepts the result only
// when both are there and the hour is 0..23 and the minute 0..59. So "08:31"
// and "8:31" both read as 8:31; "", "8", "24:00" and "12:60" are refused.
bool ParseTaskTime(std::string_view text, int& hour, int& minute);

// "HH:MM", the stored form of TaskTime: zero-padded, so that text order is
// time order.
wxString FormatTaskTime(int hour, int minute);

}  // namespace kivo
