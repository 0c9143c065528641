#include "core/remind/day_schedule.h"

#include "core/remind/task_store.h"

namespace kivo {

DaySchedule ScanDueGroup(const std::vector<TaskRecord>& rows, const LocalDate& day, int firstMinute) {
  DaySchedule group;
  group.date = day;
  int groupMinute = 24 * 60;
  for (const TaskRecord& row : rows) {
    int hour, minute;
    if (!ParseTaskTime(row.taskTime.utf8_string(), hour, minute)) continue;
    const int at = hour * 60 + minute;
    if (at < firstMinute || at > groupMinute || !IsDueOn(row, day)) continue;
    if (at < groupMinute) {
      groupMinute = at;
      group.hour = hour;
      group.minute = minute;
      group.entries.clear();
      group.textCount = 0;
    }
    group.entries.push_back({row.taskType, row.taskContent});
    if (row.taskType == static_cast<int>(TaskType::TextMessage)) ++group.textCount;
  }
  return group;
}

DaySchedule LoadDaySchedule(const std::string& dbPath, const std::tm& now, wxString* openFailure) {
  const LocalDate today = LocalDate::FromTm(now);
  TaskStore store(dbPath);
  std::vector<TaskRecord> rows;
  DaySchedule schedule;
  bool read = store.SelectDueAfter(now.tm_hour, now.tm_min, rows);
  if (read) schedule = ScanDueGroup(rows, today, now.tm_hour * 60 + now.tm_min + 1);
  if (read && schedule.entries.empty()) {
    read = store.SelectAllByTime(rows);
    if (read) schedule = ScanDueGroup(rows, today.NextDay(), 0);
  }
  if (openFailure) *openFailure = store.OpenFailureMessage();
  // A failed statement (a lock held too long, say) leaves loadedOn unset, so
  // the next minute tries again; a file that cannot be opened is tried again
  // the next day, not every minute with a message each time.
  if (read || store.OpenFailed()) schedule.loadedOn = today;
  return schedule;
}

ScheduleStep NextScheduleStep(const DaySchedule& schedule, const std::tm& tick) {
  const LocalDate day = LocalDate::FromTm(tick);
  if (schedule.entries.empty()) return day == schedule.loadedOn ? ScheduleStep::Idle : ScheduleStep::Reload;
  if (day == schedule.date && tick.tm_hour == schedule.hour && tick.tm_min == schedule.minute)
    return ScheduleStep::Fire;
  return ScheduleStep::Reload;
}

}  // namespace kivo
