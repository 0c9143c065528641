#include "core/remind/day_schedule.h"

#include "core/remind/due_groups.h"

namespace kivo {

DaySchedule LoadDaySchedule(const std::string& dbPath, const std::tm& now, wxString* openFailure) {
  const MinuteStamp at = StampOf(now);
  wxString failure;
  const DueBatch batch = LoadDueBatch(dbPath, at, at, &failure);
  if (openFailure) *openFailure = failure;
  DaySchedule schedule = NextGroupOf(batch, at);
  // A failed statement (a lock held too long, say) leaves loadedOn unset, so
  // the next minute tries again; a file that cannot be opened is tried again
  // the next day, not every minute with a message each time.
  schedule.loadedOn = batch.valid || !failure.empty() ? LocalDate::FromTm(now) : LocalDate();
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
