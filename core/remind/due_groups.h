#pragma once
// Which reminder groups are due in a stretch of local time, and the clock's
// bookkeeping of what it has already checked and fired.
//
// Reminders are set in local wall-clock minutes (MinuteStamp): the store's
// rows, the groups and the pop-up's trailers. What has been checked is kept
// in real time (RealMinute), so that a change of zone or a daylight-saving
// night neither repeats nor skips a minute that real time passed through;
// see ReminderEngine for the rule.
//
// How the clock window uses it (all on the GUI thread, except the loads):
//   - at start, ReminderEngine::Begin with the saved RemindState (or none)
//     and the current real minute, then a load;
//   - a load runs LoadDueBatch(path, from, through) on a worker and hands the
//     batch over; the window gives it to Install;
//   - on every new minute, and when a batch arrives, Advance(now) says which
//     groups to fire (all of them in one pop-up) and whether to start a load.

#include "core/remind/day_schedule.h"

#include <ctime>
#include <functional>
#include <map>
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

// The reminders due at one minute of one day, in the order of the rows (on
// each pass over the store: rows with odd times, notices, the others).
struct DueGroup {
  MinuteStamp at = 0;  // the local minute, as the pop-up's trailer shows it
  std::vector<ScheduleEntry> entries;
  // Real minutes since the wall clock reached that minute; -1: not known
  // (then the wall-clock distance counts).
  MinuteStamp lateMinutes = -1;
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

// How the memory of fired rows names an entry: its ID, or -ID for an
// advance notice.
inline int DoneKey(const ScheduleEntry& e) {
  return e.dueAt >= 0 ? -e.id : e.id;
}

// One load from the store (see DueBatch), in local minutes. Groups hold
// each reminder's occurrences (unless it has a notice and no pop-up at the
// time) and its advance notices, whose entries carry dueAt. from is moved up
// to now less a day when it lies further back. When the database cannot be opened,
// *openFailure receives "Could not open database: %s" (cleared otherwise).
// Safe to call on any thread.
DueBatch LoadDueBatch(const std::string& dbPath, MinuteStamp from, MinuteStamp now,
                      wxString* openFailure = nullptr);

// A group as the schedule of one group (loadedOn left unset).
DaySchedule ToSchedule(const DueGroup& group);
// The first group of the batch after that minute, as the schedule of the
// next group (empty when there is none).
DaySchedule NextGroupOf(const DueBatch& batch, MinuteStamp after);

// Minutes of real time since 1970-01-01 00:00 UTC (seconds since the epoch
// divided by 60): what passes, whatever the wall clock's zone says.
using RealMinute = long long;

// How a real minute reads on the local wall clock, in the zone in force now.
using LocalClock = std::function<MinuteStamp(RealMinute)>;
MinuteStamp LocalStampAt(RealMinute minute);

// What the clock remembers between runs (the state file).
struct RemindState {
  MinuteStamp lastFired = -1;  // the local minute of the newest group fired; -1: none
  MinuteStamp lastSeen = -1;   // the wall clock at seenReal, for older readers; -1: none
  RealMinute seenReal = -1;    // every real minute up to this one was handled; -1: unknown
  // The rows fired, by local minute, for the last kDoneMinutes of local time:
  // what a wall clock going back (a repeated hour, a zone further west) must
  // not show again. An advance notice counts as -ID (DoneKey), so that a
  // row's notice and an occurrence at the same minute are told apart.
  std::map<MinuteStamp, std::vector<int>> done;
};

// The state file's text: "fired=YYYY-MM-DD HH:MM" and "seen=..." lines (local
// time, all an older clock reads), "seen-utc=..." in UTC and one
// "done=YYYY-MM-DD HH:MM <id> <id>..." line per fired local minute kept
// (an older clock skips the negative keys of notices).
std::string FormatRemindState(const RemindState& state);
// Lines it does not know, or dates that do not read, are left out (-1).
RemindState ParseRemindState(const std::string& text);
// False when there is no file (or it cannot be read).
bool ReadRemindState(const std::string& path, RemindState& state);
// Replaces the file atomically. durable: also flushed to the disk first
// (after a firing); the once-a-minute stamp is not, to spare the disk.
bool WriteRemindState(const std::string& path, const RemindState& state, bool durable);
// Whichever of two memories has seen further (the one in the working folder
// and its copy in the user's state folder); b when a is none.
const RemindState* NewerRemindState(const RemindState* a, const RemindState* b);

// The firing decisions.
//
// Checking goes by real time: every real minute is handled once, and at each
// one the wall clock's minute it reads in the zone in force then is crossed.
// A group fires when the wall clock crosses its local minute going forward:
// minute by minute, or in a jump (a sleep, the clock set forward, a skipped
// daylight-saving hour, whose groups come with its first minute after). A
// wall clock that goes back (a repeated hour, a zone further west, the clock
// set back) crosses nothing; when it goes forward again over minutes it has
// shown before, a row fires only if it has not fired at that local minute
// (done), so a row added during a repeated hour for a later minute of it
// comes, and nothing comes twice. A change of zone eastward skips its minutes
// as real time did not pass them: their groups are not caught up. Groups
// more than a day old (real time) are not caught up; a clock set back by more
// than a day forgets how far it had checked (the memory came from a wrong
// clock).
class ReminderEngine {
 public:
  // Catch-up reaches this far back.
  static constexpr MinuteStamp kCatchUpMinutes = kMinutesPerDay;
  // How long fired rows are remembered by local minute: the furthest a wall
  // clock can go back by a change of zone, and an hour more.
  static constexpr MinuteStamp kDoneMinutes = 27 * 60;

  explicit ReminderEngine(LocalClock local = LocalStampAt) : m_local(std::move(local)) {}

  // Checking resumes after the saved state (groups missed while the clock
  // was not running fire at once), or, without one, after now: a first start
  // shows nothing of the past.
  void Begin(const RemindState* saved, RealMinute now);
  // A batch that could not be read after a change (a file overwritten with
  // garbage, say) leaves the one read before in force: its groups still fire.
  void Install(DueBatch batch) {
    if (batch.valid || !m_stale) m_batch = std::move(batch);
    m_stale = false;
  }
  // The store changed on disk: nothing fires from the batch until a load has
  // read the file again, so the next step loads and fires from what it holds
  // now.
  void Invalidate() { m_stale = m_batch.valid; }
  // Whether a load after a change is awaited while a batch read before is at
  // hand (that load need not wait out a lock: the old batch stands in).
  bool Stale() const { return m_stale; }

  struct Step {
    std::vector<DueGroup> due;  // to fire now, in the order their minutes were crossed
    bool load = false;          // start a load of LoadDueBatch(loadFrom, loadThrough)
    MinuteStamp loadFrom = 0;
    MinuteStamp loadThrough = 0;
  };
  // loadRunning: a load started earlier has not been installed yet.
  Step Advance(RealMinute now, bool loadRunning);
  // Start a load now (the reminders were changed): from where (local).
  MinuteStamp LoadFrom() const;

  RemindState State() const;
  const DueBatch& Batch() const { return m_batch; }

 private:
  // A stretch of local minutes (from, to] crossed going forward, reached
  // between the real minutes realFrom and realTo.
  struct Span {
    MinuteStamp from, to;
    RealMinute realFrom, realTo;
  };
  std::vector<Span> Crossed(RealMinute after, RealMinute now) const;
  bool Done(MinuteStamp at, int id) const;
  // Whether the batch, read since the last change, holds (from, through].
  bool Known(MinuteStamp from, MinuteStamp through) const;

  LocalClock m_local;
  RealMinute m_seen = 0;
  MinuteStamp m_fired = -1;
  std::map<MinuteStamp, std::vector<int>> m_done;
  RealMinute m_loadAskedAt = -1;
  DueBatch m_batch;
  bool m_stale = false;
};

}  // namespace kivo
