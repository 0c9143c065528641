#include "core/remind/day_schedule.h"

#include "core/remind/task_store.h"

namespace kivo {

namespace {

// Collects the earliest group of rows due on a day at or after a minute,
// whatever order the rows come in.
class GroupBuilder {
 public:
  GroupBuilder(const LocalDate& day, int firstMinute) : m_firstMinute(firstMinute) { m_group.date = day; }

  void Add(const TaskRecord& row) {
    int hour, minute;
    if (!ParseTaskTime(row.taskTime.utf8_string(), hour, minute)) return;
    const int at = hour * 60 + minute;
    if (at < m_firstMinute || at > m_groupMinute || !IsDueOn(row, m_group.date)) return;
    if (at < m_groupMinute) {
      m_groupMinute = at;
      m_group.hour = hour;
      m_group.minute = minute;
      m_group.entries.clear();
      m_group.textCount = 0;
    }
    m_group.entries.push_back({row.taskType, row.taskContent});
    if (row.taskType == static_cast<int>(TaskType::TextMessage)) ++m_group.textCount;
  }

  // Whether a row at this time (well-formed rows come in time order) and
  // every one after it is too late to join the group.
  bool Past(const TaskRecord& row) const {
    int hour, minute;
    return ParseTaskTime(row.taskTime.utf8_string(), hour, minute) && hour * 60 + minute > m_groupMinute;
  }

  DaySchedule Take() { return std::move(m_group); }

 private:
  DaySchedule m_group;
  int m_firstMinute;
  int m_groupMinute = 24 * 60;
};

// The day's group read from the store, only as far as it takes: rows with an
// odd time text all, well-formed ones in time order until the group is past.
bool LoadGroup(TaskStore& store, const LocalDate& day, int firstMinute, const wxString& after, DaySchedule& out) {
  GroupBuilder builder(day, firstMinute);
  const bool read = store.VisitOddTimes([&](const TaskRecord& row) {
    builder.Add(row);
    return true;
  }) && store.VisitWellFormedAfter(after, [&](const TaskRecord& row) {
    if (builder.Past(row)) return false;
    builder.Add(row);
    return true;
  });
  out = builder.Take();
  if (!read) out.entries.clear();
  return read;
}

}  // namespace

DaySchedule LoadDaySchedule(const std::string& dbPath, const std::tm& now, wxString* openFailure) {
  const LocalDate today = LocalDate::FromTm(now);
  TaskStore store(dbPath);
  DaySchedule schedule;
  bool read = LoadGroup(store, today, now.tm_hour * 60 + now.tm_min + 1,
                        FormatTaskTime(now.tm_hour, now.tm_min), schedule);
  if (read && schedule.entries.empty()) read = LoadGroup(store, today.NextDay(), 0, wxString(), schedule);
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
