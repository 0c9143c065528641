/*
 * Calendar arithmetic on whole days, and the test of a bare row against a date. Month lengths
 * decide which dates are valid and where NextDay rolls over, while weekdays come from the day
 * count since 1970.
 */
#include "core/remind/due_rule.h"

#include "core/civil_date.h"
#include "core/remind/reminder.h"

namespace kivo {

bool IsLeapYear(long long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(long long year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The range check comes before the table is read, and its 0 makes IsValid refuse such a month.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

LocalDate LocalDate::FromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

bool LocalDate::IsValid() const {
  return day >= 1 && day <= DaysInMonth(year, month);
}

long long LocalDate::DaysSinceEpoch() const {
  return DaysFromCivil(year, month, day);
}

int LocalDate::Weekday() const {
  // The second modulo serves days before 1970: 1969-12-27 is day -5, (-5 + 4) % 7 is -1, and
  // adding 7 gives 6, Saturday.
  return static_cast<int>(((DaysSinceEpoch() + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

LocalDate LocalDate::NextDay() const {
  if (day < DaysInMonth(year, month)) return {year, month, day + 1};
  if (month < 12) return {year, month + 1, 1};
  return {year + 1, 1, 1};
}

bool IsDueOn(const TaskRecord& task, const LocalDate& today) {
  // The five first rules alone: a later one read without its extras could
  // fire wrongly.
  if (task.dateType < static_cast<int>(DateType::OnDate) ||
      task.dateType > static_cast<int>(DateType::Yearly))
    return false;
  return IsDueOn(task, RuleExtras{}, today);
}

}  // namespace kivo
