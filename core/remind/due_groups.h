#pragma once
// Which reminder groups are due in a stretch of local time, and the clock's
// bookkeeping of what it has already checked and fired.
//
// Time here is local wall-clock time in whole minutes (MinuteStamp), never
// seconds since the epoch, so daylight-saving changes and clock changes look
// like what they are to the user: the clock jumping forward or back.
//
// How the clock window uses it (all on the GUI thread, except the loads):
//   - at start, ReminderEngine::Begin with the saved RemindState (or none)
//     and the current minute, then a load;
//   - a load runs LoadDueBatch(path, from, now) on a worker and hands the
//     batch over; the window gives it to Install;
//   - on every new minute, and when a batch arrives, Advance(now) says which
//     groups to fire (all of them in one pop-up) and whether to start a load.

#include "core/remind/day_schedule.h"

#include <ctime>
#include <string>
#include <vector>

namespace kivo {

// Minutes since 1970-01-01 00:00 of local wall-clock time.
using MinuteStamp = long long;

constexpr MinuteStamp kMinutesPerDay = 24 * 60;

MinuteStamp StampOf(const std::tm& local);
MinuteStamp StampOf(const LocalDate& day, int minuteOfDay);
LocalDate DateOfStamp(MinuteStamp stamp);
inline int MinuteOfDay(MinuteStamp stamp) {
  return static_cast<int>(((stamp % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay);
}

// The reminders due at one minute of one day, in the order of the rows.
struct DueGroup {
  MinuteStamp at = 0;
  std::vector<ScheduleEntry> entries;
};

// Every group due in (from, through], in time order: the groups of a load's
// window (from, now] and then the first group after now (at through), or,
// when neither today nor tomorrow has one, none, with through at the end of
// tomorrow. Not valid when the store could not be read.
struct DueBatch {
  bool valid = false;
  MinuteStamp from = 0;
  MinuteStamp through = 0;
  std::vector<DueGroup> groups;
};

// The minute of the day at which a row fires on day: -1 when its rule does
// not match that day or its TaskTime does not read as a valid time (a row
// written "8:31" fires at 08:31).
int DueMinuteOn(const TaskRecord& row, const LocalDate& day);

// The groups due on day whose time lies in [firstMinute, lastMinute]
// (minutes of the day), then the first `ahead` groups after lastMinute, in
// time order. Rows whose TaskTime does not read as a valid time are skipped;
// a row written "8:31" counts as 08:31.
std::vector<DueGroup> ScanDueGroups(const std::vector<TaskRecord>& rows, const LocalDate& day,
                                    int firstMinute, int lastMinute, int ahead = 0);

// One load from the store (see DueBatch). from is moved up to now less a day
// when it lies further back. When the database cannot be opened,
// *openFailure receives "Could not open database: %s" (cleared otherwise).
// Safe to call on any thread.
DueBatch LoadDueBatch(const std::string& dbPath, MinuteStamp from, MinuteStamp now,
                      wxString* openFailure = nullptr);

// A group as the schedule of one group (loadedOn left unset).
DaySchedule ToSchedule(const DueGroup& group);
// The first group of the batch after that minute, as the schedule of the
// next group (empty when there is none).
DaySchedule NextGroupOf(const DueBatch& batch, MinuteStamp after);

// What the clock remembers between runs (the state file).
struct RemindState {
  MinuteStamp lastFired = -1;  // the minute of the last group fired; -1: none
  MinuteStamp lastSeen = -1;   // every group up to this minute was handled; -1: none
};

// The state file's text: "fired=YYYY-MM-DD HH:MM" and "seen=..." lines.
std::string FormatRemindState(const RemindState& state);
// Lines it does not know, or dates that do not read, are left out (-1).
RemindState ParseRemindState(const std::string& text);
// False when there is no file (or it cannot be read).
bool ReadRemindState(const std::string& path, RemindState& state);
// Replaces the file atomically. durable: also flushed to the disk first
// (after a firing); the once-a-minute stamp is not, to spare the disk.
bool WriteRemindState(const std::string& path, const RemindState& state, bool durable);

// The firing decisions. A group fires at most once: only groups after the
// checked minute fire, and the checked minute never goes back, unless the
// clock was set back by more than a day (then the old memory came from a
// wrong clock). Groups more than a day old are not caught up.
class ReminderEngine {
 public:
  // Catch-up reaches this far back.
  static constexpr MinuteStamp kCatchUpMinutes = kMinutesPerDay;

  // Checking resumes after the saved state (groups missed while the clock
  // was not running fire at once), or, without one, after now: a first start
  // shows nothing of the past.
  void Begin(const RemindState* saved, MinuteStamp now);
  void Install(DueBatch batch) { m_batch = std::move(batch); }
  // Forgets the batch (the store changed on disk): the next step loads.
  // Called after a step, so that the groups the batch held for that minute
  // still fire.
  void Invalidate() { m_batch.valid = false; }

  struct Step {
    std::vector<DueGroup> due;  // to fire now, in time order
    bool load = false;          // start a load from loadFrom
    MinuteStamp loadFrom = 0;
  };
  // loadRunning: a load started earlier has not been installed yet.
  Step Advance(MinuteStamp now, bool loadRunning);
  // Start a load now (the reminders were changed): from where.
  MinuteStamp LoadFrom() const { return m_checked; }

  RemindState State() const { return {m_fired, m_checked}; }
  const DueBatch& Batch() const { return m_batch; }

 private:
  MinuteStamp m_checked = 0;
  MinuteStamp m_fired = -1;
  MinuteStamp m_loadAskedAt = -1;
  DueBatch m_batch;
};

}  // namespace kivo
