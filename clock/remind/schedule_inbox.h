#pragma once
// Where a schedule load hands its group to the clock window: the only data
// the loader threads share with the GUI thread, always taken under its lock.

#include "core/remind/day_schedule.h"

#include <mutex>

struct ScheduleInbox {
  mutable std::mutex mutex;
  DaySchedule schedule;
  // Number of the newest load started and of the one installed: a slow load
  // never overwrites the group of a later one.
  unsigned started = 0;
  unsigned installed = 0;
  // False once the window is gone; loads finishing later do nothing.
  bool open = true;
};
