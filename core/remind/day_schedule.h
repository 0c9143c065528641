#pragma once
// The clock's next group of due reminders, as the reminder dialogs and their
// tests look at it (ReminderFirer::Current). The clock fires through
// ReminderEngine (due_groups.h), which sees every group due since its last
// check.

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
  // ID of the row (0 when not from the store).
  int id = 0;
  // An advance notice: the local minute (MinuteStamp) of the occurrence it
  // announces; -1 for the occurrence itself.
  long long dueAt = -1;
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
