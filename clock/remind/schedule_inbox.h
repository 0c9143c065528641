#pragma once
// Where a schedule load hands its group to the clock window: the only data
// the loader threads share with the GUI thread, always taken under its lock.
// Window-free, so that the hand-over can be tested (and run under the thread
// sanitizer) without a display.

#include "core/remind/day_schedule.h"

#include <ctime>
#include <mutex>
#include <utility>

struct ScheduleInbox {
  mutable std::mutex mutex;
  DaySchedule schedule;
  // Number of the newest load started and of the one installed: a slow load
  // never overwrites the group of a later one.
  unsigned started = 0;
  unsigned installed = 0;
  // False once the window is gone; loads finishing later do nothing.
  bool open = true;

  // The number of a load about to start.
  unsigned StartLoad() {
    std::lock_guard<std::mutex> lock(mutex);
    return ++started;
  }

  // A finished load's group, unless a later load was installed or a group
  // was taken since this one started. False when the window is gone.
  bool Install(unsigned number, DaySchedule loaded) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!open) return false;
    if (number > installed) {
      schedule = std::move(loaded);
      installed = number;
    }
    return true;
  }

  bool IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex);
    return open;
  }

  DaySchedule Current() const {
    std::lock_guard<std::mutex> lock(mutex);
    return schedule;
  }

  // The tick's check, and on Fire the group taken out in the same step: it
  // fires once, and loads still running, which started before it fired and
  // may hold it again, are dropped (a new load follows every fire).
  kivo::ScheduleStep TakeDue(const std::tm& tick, DaySchedule& group) {
    std::lock_guard<std::mutex> lock(mutex);
    const kivo::ScheduleStep step = kivo::NextScheduleStep(schedule, tick);
    if (step == kivo::ScheduleStep::Fire) {
      group = schedule;
      schedule.entries.clear();
      installed = started;
    }
    return step;
  }
};
