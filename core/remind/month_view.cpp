/*
 * Computes what a calendar page shows, keeping no state between calls. The locale picked from the
 * environment gives the first weekday, which decides how far before the first of the month the run
 * of cells starts. DueMinuteOn answers for both the cell marks and the day's list, so the two
 * agree as long as they get the same rows.
 */
#include "core/remind/month_view.h"

#include "core/civil_date.h"
#include "core/lunar.h"
#include "core/remind/due_groups.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

namespace kivo {

std::string UserTimeLocale(const std::function<std::string(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const std::string value = getenv(name);
    if (!value.empty()) return value;
  }
  return "C";
}

int FirstWeekdayOf(const std::string& locale) {
  std::string bare = locale.substr(0, locale.find_first_of(".@"));
  // ICU knows the C library's neutral locale under this name.
  if (bare.empty() || bare == "C" || bare == "POSIX") bare = "en_US_POSIX";
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::Locale(bare.c_str()), status));
  if (U_FAILURE(status) || !calendar) return 0;
  const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
  // ICU numbers the days from Sunday as 1, so the subtraction gives 0 to 6; a failed lookup falls
  // back to Sunday.
  return U_SUCCESS(status) ? static_cast<int>(first) - UCAL_SUNDAY : 0;
}

int MonthGrid::IndexOf(const LocalDate& date) const {
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].date == date) return static_cast<int>(i);
  return -1;
}

MonthGrid BuildMonthGrid(int year, int month, int firstWeekday, const LocalDate& today,
                         const std::vector<TaskRecord>& rows) {
  MonthGrid grid;
  grid.year = year;
  grid.month = month;
  grid.firstWeekday = firstWeekday;
  const LocalDate first{year, month, 1};
  // A month starting on Sunday (0) in a week starting on Monday (1) gives (0 - 1 + 7) % 7 = 6 days
  // of lead. Adding 7 keeps the remainder from going negative, and even 6 + 31 days fit the 42
  // cells.
  const int lead = (first.Weekday() - firstWeekday + 7) % 7;
  LocalDate day = DaysAfter(first, -lead);
  for (int i = 0; i < MonthGrid::kRows * 7; ++i, day = day.NextDay()) {
    MonthCell cell;
    cell.date = day;
    cell.inMonth = day.month == month;
    cell.today = day == today;
    cell.weekend = day.Weekday() == 0 || day.Weekday() == 6;
    cell.lunar = LunarCellText(day.year, day.month, day.day);
    cell.special =
        !FestivalOn(day.year, day.month, day.day).empty() || SolarTermOn(day.year, day.month, day.day);
    cell.due =
        std::any_of(rows.begin(), rows.end(), [&](const TaskRecord& r) { return DueMinuteOn(r, day) >= 0; });
    grid.cells.push_back(std::move(cell));
  }
  return grid;
}

std::vector<DayReminder> RemindersOn(const std::vector<TaskRecord>& rows, const LocalDate& day) {
  std::vector<DayReminder> out;
  for (const TaskRecord& row : rows)
    if (const int minute = DueMinuteOn(row, day); minute >= 0) out.push_back({row.id, minute, row});
  std::stable_sort(out.begin(), out.end(),
                   [](const DayReminder& a, const DayReminder& b) { return a.minute < b.minute; });
  return out;
}

LocalDate DaysAfter(const LocalDate& day, long long days) {
  const CivilDate d = CivilFromDays(day.DaysSinceEpoch() + days);
  return {d.year, d.month, d.day};
}

LocalDate ShiftMonths(const LocalDate& day, int delta) {
  // Counting months through from year 0 makes year ends no special case: 2024-01-31 plus 1 gives
  // 24289, hence year 2024, remainder 1, February, and the day drops to 29.
  const int index = day.year * 12 + (day.month - 1) + delta;
  const int year = index / 12, month = index % 12 + 1;
  return {year, month, std::min(day.day, DaysInMonth(year, month))};
}

}  // namespace kivo
