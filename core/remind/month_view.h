#pragma once
// The calendar window's month, free of any window: the grid of days with
// their lunar text and reminder marks, and the reminders of one day. A day
// carries a mark exactly when the clock would fire a reminder on it
// (DueMinuteOn, the engine's own rule).

#include "core/remind/due_rule.h"
#include "core/remind/task_record.h"

#include <functional>
#include <string>
#include <vector>

namespace kivo {

// The locale whose week the calendar follows: LC_ALL, else LC_TIME, else
// LANG, as getenv reads them ("" when unset); "C" when none is set. The
// process's own LC_TIME is no guide: the clock sets it to the skin's region.
std::string UserTimeLocale(const std::function<std::string(const char*)>& getenv);

// The first day of the week in a locale such as "zh_CN.UTF-8" or "en_US", as
// ICU's calendar data has it: 0 Sunday .. 6 Saturday. C and POSIX start on
// Sunday, as the C library's week does.
int FirstWeekdayOf(const std::string& locale);

// The weekday (0 Sunday .. 6 Saturday) shown in a column.
inline int WeekdayOfColumn(int column, int firstWeekday) {
  return (firstWeekday + column) % 7;
}

struct MonthCell {
  LocalDate date;
  bool inMonth = false;  // of the month shown, not a neighbour's
  bool today = false;
  bool weekend = false;  // Saturday or Sunday
  // The lunar text under the day number (LunarCellText), and whether it
  // names a festival or a solar term.
  std::string lunar;
  bool special = false;
  bool due = false;  // a reminder fires on this day
};

struct MonthGrid {
  static constexpr int kRows = 6;
  int year = 0, month = 0;
  int firstWeekday = 0;
  // kRows weeks of 7 days, row by row; the first row holds the month's
  // first day, the others fill up with the neighbours' days, so that the
  // grid keeps its size from month to month.
  std::vector<MonthCell> cells;

  // The cell of a date; -1 when the grid does not show it.
  int IndexOf(const LocalDate& date) const;
};

// The month (month 1..12) starting on firstWeekday, marked from the rows.
MonthGrid BuildMonthGrid(int year, int month, int firstWeekday, const LocalDate& today,
                         const std::vector<TaskRecord>& rows);

// One reminder of a day, as the day's list shows it.
struct DayReminder {
  int id = 0;
  int minute = 0;  // of the day
  TaskRecord row;
};

// The reminders firing on a day, in time order (rows of one minute in the
// order given).
std::vector<DayReminder> RemindersOn(const std::vector<TaskRecord>& rows, const LocalDate& day);

// The day that many days later (earlier when negative).
LocalDate DaysAfter(const LocalDate& day, long long days);

// The month before or after (delta months away), and the day to select in it:
// the same day of the month, or the month's last day when it is shorter.
LocalDate ShiftMonths(const LocalDate& day, int delta);

}  // namespace kivo
