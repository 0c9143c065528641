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

// The first day the grid of a month shows.
LocalDate FirstDayOfGrid(int year, int month, int firstWeekday);
// The month marked as given, day by day from its first cell.
MonthGrid BuildMarkedMonthGrid(int year, int month, int firstWeekday, const LocalDate& today,
                               const std::vector<bool>& due);

// What the calendar shows of the file for a month: which of the days first
// .. first + days - 1 a reminder fires on, and the reminders of one day, in
// time order (by ID within a minute).
struct MonthReminders {
  std::vector<bool> due;
  std::vector<DayReminder> day;
};
// Read by rule: of the five first rules only the rows that can fall in the
// span are visited (the file's TaskRuleIndex: one-day rows of its months, a
// probe per weekday mask or day of the month, the rows of each interval
// and of the yearly rules), and a mark once found is not looked for again;
// the later rules and the rows whose time is not written "HH:MM" are read
// whole. A file without the index (a table made by someone else) is read
// row by row, as below. False when the file cannot
// be read; *openFailure as LoadDueBatch's.
bool ReadMonthReminders(const std::string& path, const LocalDate& first, int days, const LocalDate& selected,
                        MonthReminders& out, wxString* openFailure = nullptr);
// The same from every reminder read whole and asked day by day.
bool ReadMonthRemindersByRows(const std::string& path, const LocalDate& first, int days,
                              const LocalDate& selected, MonthReminders& out,
                              wxString* openFailure = nullptr);

// The day that many days later (earlier when negative).
LocalDate DaysAfter(const LocalDate& day, long long days);

// The month before or after (delta months away), and the day to select in it:
// the same day of the month, or the month's last day when it is shorter.
LocalDate ShiftMonths(const LocalDate& day, int delta);

}  // namespace kivo
