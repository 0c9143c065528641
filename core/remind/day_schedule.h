#pragma once
// The clock's next group of due reminders and how it is loaded and checked.
//
// The clock fires through ReminderEngine (due_groups.h), which sees every
// group due since its last check; the schedule of one group is what the
// reminder dialogs and their tests look at (ReminderFirer::Current),
// and LoadDaySchedule / NextScheduleStep are the one-group-at-a-time firing
// in its simplest form, built on the same scan.

#include "core/remind/due_rule.h"
#include "core/remind/task_record.h"

#include <wx/string.h>

#include <ctime>
#include <string>
#include <vector>

struct ScheduleEntry {
  // TaskType of the row (0 TextMessage, 1 RunProgram; other values are kept).
  int type = 0;
  wxString content;
};

struct DaySchedule {
  // The group's time; meaningful only while entries is not empty.
  int hour = 0;
  int minute = 0;
  // Number of entries of type TextMessage.
  int textCount = 0;
  // The group, in the order the rows were read.
  std::vector<ScheduleEntry> entries;
  // Local date the group is due on: the load's day or the day after it;
  // meaningful only while entries is not empty.
  kivo::LocalDate date;
  // Local date of the load's reference time (invalid before the first load).
  kivo::LocalDate loadedOn;
};

namespace kivo {

// One load, as the loader thread runs it: the first group due today strictly
// after now's minute, or else the first group of tomorrow from 00:00 on;
// empty when neither day has one or the store fails. Rows whose TaskTime
// does not read as a valid hour and minute (ParseTaskTime) are skipped; the
// times are compared as read, so a row written "8:31" belongs to 08:31
// although its text sorts after "23:59". It reads only what the group needs:
// the rows with such odd time texts (TaskStore::VisitOddTimes) and the
// well-formed ones in time order until they are past the group
// (TaskStore::VisitWellFormedAfter). loadedOn is now's date, except after a
// failed statement, which leaves it invalid so that the next minute loads
// again. When the database cannot be opened, *openFailure receives
// "Could not open database: %s" (and is cleared otherwise); other store
// failures give an empty schedule silently. Safe to call on any thread.
DaySchedule LoadDaySchedule(const std::string& dbPath, const std::tm& now, wxString* openFailure = nullptr);

enum class ScheduleStep {
  Idle,    // nothing is due and the day has not changed since the load
  Reload,  // the group is still ahead (or was missed), or a new day began
  Fire,    // the group is due on this minute
};

// What the per-minute check does with the schedule at the tick's local time.
ScheduleStep NextScheduleStep(const DaySchedule& schedule, const std::tm& tick);

}  // namespace kivo
