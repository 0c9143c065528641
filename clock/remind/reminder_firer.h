#pragma once
// ReminderFirer: the clock's reminders. Loads what is due in the background
// and fires every group whose minute has come, late ones included, exactly
// once; owned by the clock window, which drives it from its ticks. The one
// place that decides whether to fire, wait or catch up, and when the memory
// of it is written; ReminderEngine (core) does the sums.
//
// Its states, as the GUI thread sees them, and what each event decides:
//
//   state        event                   decision
//   -----------  ----------------------  ------------------------------------------
//   (start)      Begin                   resume after the saved memory (a day back at
//                                        most; none: after now), write it, load
//   ready        new minute              fire the groups crossed and not done (late
//                                        ones in one pop-up), mark the minutes seen;
//                                        the batch ends: load what comes next
//   loading      new minute              wait: the batch does not reach the minute,
//                                        so nothing fires and nothing is marked seen
//   loading      load arrives (posted)   install it unless a later one was, then
//                                        check as at a new minute: catch up at once
//   any          file changed on disk    stale: nothing fires from the old batch
//                (seen at a new minute)  until the reload arrives (no waiting out a
//                                        lock: the old batch stands in)
//   stale        reload unreadable       keep the old batch and fire from it
//   unread       new minute              a failed load is tried again, once a minute
//   loading      file locked             the loader retries every 0.5 s while the
//                                        minute lasts and no later load started
//   any          reminders changed       load from the last minute seen
//   any          window closes           later loads drop their batch; the memory
//                                        is written if it moved
//
// The memory (the state file) is written when it changes, except that a
// minute merely following the one before, checked against the batch the last
// write saw, with nothing fired, is not written: a restart after a crash
// checks those minutes again, against the same rows, and finds their groups
// fired (done) or none. Firings are written at once, and to the disk.

#include "clock/remind/schedule_inbox.h"
#include "core/remind/day_schedule.h"
#include "core/remind/due_groups.h"

#include <wx/thread.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ReminderFirer {
 public:
  // Starts a detached worker; false when it could not start (it is deleted).
  using StartWorker = std::function<bool(wxThread*)>;
  // Shows the groups fired together at now in one pop-up; false when the
  // pop-up could not be started.
  using ShowText = std::function<bool(const std::vector<kivo::DueGroup>& due, kivo::MinuteStamp now)>;
  // Shows a desktop notice (title, text).
  using Notify = std::function<void(const wxString& title, const wxString& text)>;
  // Runs a function on the GUI thread later, from any thread; does nothing
  // once the window is gone. Loads post their arrival through it.
  using Post = ScheduleInbox::Post;

  // clockNow: the clock's time of its last tick, read at every step.
  ReminderFirer(const time_t& clockNow, StartWorker startWorker, ShowText showText, Notify notify, Post post);
  // Loads still running drop their result.
  ~ReminderFirer();
  ReminderFirer(const ReminderFirer&) = delete;
  ReminderFirer& operator=(const ReminderFirer&) = delete;

  // Resumes from the saved reminder state and starts the first load.
  void Begin();
  // Starts a background load of what is due (after the reminders changed).
  void Reload();
  // The reminder work of a tick: on a new minute, fires every group due
  // since the last check (late ones in one pop-up) and loads what comes
  // next. Within a minute there is nothing to do: a load's arrival is posted
  // and checked by itself.
  void Fire();
  // The next group the last load found ahead (taken under its lock).
  DaySchedule Current() const;

 private:
  // One check of the minutes since the last one (see the table above).
  void Check(bool arrived);
  void Arrived(const wxString& failure);
  void StartLoad(kivo::MinuteStamp from, kivo::MinuteStamp through);
  kivo::RealMinute Now() const;
  // Runs the programs and shows the texts of the groups fired at now; what
  // cannot start is told in a notice.
  void Show(const std::vector<kivo::DueGroup>& due, kivo::RealMinute now);
  // Whether the memory after a check is to be written (see above).
  bool WorthWriting(const kivo::RemindState& before, const kivo::RemindState& after) const;
  // Writes the memory; where the working folder refuses it, into the copy in
  // the user's state folder, and the user is told once (tell: not while the
  // window closes).
  void SaveState(bool durable, bool tell = true);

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
  // Batches given to the engine, and how many there were at the last write,
  // with what it wrote.
  unsigned m_batches = 0;
  unsigned m_savedBatches = 0;
  kivo::RemindState m_saved;
  // The reminder file as it was when the newest load started; a change
  // reloads before the next minute is checked.
  std::string m_taskFileVersion;
};
