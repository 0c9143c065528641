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
  // Shows a desktop notice (title, text).
  using Notify = std::function<void(const wxString& title, const wxString& text)>;

  // clockNow: the clock's time of its last tick, read at every step.
  ReminderFirer(const time_t& clockNow, StartWorker startWorker, ShowText showText, Notify notify);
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
  void StartLoad(kivo::MinuteStamp from, kivo::MinuteStamp through);
  kivo::RealMinute Now() const;
  // Runs the programs and shows the texts of the groups fired at now; what
  // cannot start is told in a notice.
  void Show(const std::vector<kivo::DueGroup>& due, kivo::RealMinute now);
  // Writes the memory; where the working folder refuses it, into the copy in
  // the user's state folder, and the user is told once.
  void SaveState(bool durable);

  const time_t& m_clockNow;
  StartWorker m_startWorker;
  ShowText m_showText;
  Notify m_notify;
  // The state file could not be written, and the user was told.
  bool m_toldStateFailure = false;
  // Loads hand their groups over through this; it outlives the firer for
  // loads that finish after it is gone.
  std::shared_ptr<ScheduleInbox> m_schedule;
  kivo::ReminderEngine m_reminders;
  // The reminder file as it was when the newest load started; a change
  // reloads before the next minute is checked.
  std::string m_taskFileVersion;
};
