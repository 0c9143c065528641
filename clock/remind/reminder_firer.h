#pragma once
// ReminderFirer: the clock's reminders. Loads what is due in the background
// and fires every group whose minute has come, late ones included, exactly
// once; owned by the clock window, which drives it from its ticks.

#include "core/remind/day_schedule.h"
#include "core/remind/due_groups.h"

#include <wx/thread.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ScheduleInbox;

class ReminderFirer {
 public:
  // Starts a detached worker; false when it could not start (it is deleted).
  using StartWorker = std::function<bool(wxThread*)>;
  // Shows the groups fired together at now in one pop-up; false when the
  // pop-up could not be started.
  using ShowText = std::function<bool(const std::vector<kivo::DueGroup>& due, kivo::MinuteStamp now)>;

  // clockTime: the clock's local time of its last tick, read at every step.
  ReminderFirer(const std::tm& clockTime, StartWorker startWorker, ShowText showText);
  // Loads still running drop their result.
  ~ReminderFirer();
  ReminderFirer(const ReminderFirer&) = delete;
  ReminderFirer& operator=(const ReminderFirer&) = delete;

  // Resumes from the saved reminder state and starts the first load.
  void Begin();
  // Starts a background load of what is due (after the reminders changed).
  void Reload();
  // The reminder work of a tick: on a new minute, and when a load has
  // arrived, fires every group due since the last check (late ones in one
  // pop-up) and loads what comes next.
  void Fire(bool newMinute);
  // The next group the last load found ahead (taken under its lock).
  DaySchedule Current() const;
  // Whether a load is under way.
  bool Loading() const;

 private:
  void StartLoad(kivo::MinuteStamp from);

  const std::tm& m_clockTime;
  StartWorker m_startWorker;
  ShowText m_showText;
  // Loads hand their groups over through this; it outlives the firer for
  // loads that finish after it is gone.
  std::shared_ptr<ScheduleInbox> m_schedule;
  kivo::ReminderEngine m_reminders;
  // The reminder file as the last load found it; a change reloads.
  std::string m_taskFileVersion;
};
