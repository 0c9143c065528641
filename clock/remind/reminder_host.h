#pragma once
// ReminderHost: what the reminder dialogs and the calendar need of the
// running clock. The clock window implements it; they are given it at
// construction.

#include <ctime>

class ReminderHost {
 public:
  virtual ~ReminderHost() = default;

  // The clock's time at its last tick.
  virtual time_t Now() const = 0;
  // Loads what is due again, after the reminders changed.
  virtual void ReloadReminders() = 0;
};
