/*
 * Gathers reminder rows into groups by minute and decides when each group fires. A load walks the
 * dates of its window, collects each day through DayCollector and appends the groups in time order
 * to a DueBatch, whose from and through bound what it knows. ReminderEngine holds that range
 * against its checked minute: after Begin, Advance takes the due groups from the installed batch
 * and asks for a load when the batch no longer reaches past now.
 */
#include "core/remind/due_groups.h"

#include "core/atomic_file.h"
#include "core/civil_date.h"
#include "core/remind/task_store.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace kivo {

MinuteStamp StampOf(const LocalDate& day, int minuteOfDay) {
  return day.DaysSinceEpoch() * kMinutesPerDay + minuteOfDay;
}

MinuteStamp StampOf(const std::tm& local) {
  return StampOf(LocalDate::FromTm(local), local.tm_hour * 60 + local.tm_min);
}

LocalDate DateOfStamp(MinuteStamp stamp) {
  // Rounds down, since plain division would put the last minutes before 1970 on the wrong day:
  // stamp -1 gives -((1 + 1439) / 1440) = -1, the day before the epoch.
  const long long days =
      stamp >= 0 ? stamp / kMinutesPerDay : -((-stamp + kMinutesPerDay - 1) / kMinutesPerDay);
  const CivilDate date = CivilFromDays(days);
  return {date.year, date.month, date.day};
}

int DueMinuteOn(const TaskRecord& row, const LocalDate& day) {
  int hour, minute;
  if (!ParseTaskTime(row.taskTime.utf8_string(), hour, minute) || !IsDueOn(row, day)) return -1;
  return hour * 60 + minute;
}

namespace {

// Gathers the groups of one day in a range of minutes, and a few after it,
// whatever order the rows come in.
class DayCollector {
 public:
  DayCollector(const LocalDate& day, int first, int last, int ahead)
      : m_day(day), m_first(first), m_last(last), m_ahead(ahead) {}

  void Add(const TaskRecord& row) {
    const int at = DueMinuteOn(row, m_day);
    // Once enough later groups are held, a row beyond the last of them is refused, but one at that
    // same minute still joins it. With m_ahead above 0, Full() implies a group exists, so rbegin()
    // is valid.
    if (at < 0 || at < m_first ||
        (at > m_last && (m_ahead == 0 || (Full() && at > m_groups.rbegin()->first))))
      return;
    m_groups[at].push_back({row.taskType, row.taskContent});
    // Rows may come out of time order, so a new group can push out a later one: with m_last 600
    // and m_ahead 1, a row at 700 drops the group at 720.
    if (at > m_last && Later() > m_ahead) m_groups.erase(std::prev(m_groups.end()));
  }

  // Whether a row at this time (well-formed rows come in time order) and
  // every one after it can no longer join.
  bool Past(const TaskRecord& row) const {
    int hour, minute;
    if (!ParseTaskTime(row.taskTime.utf8_string(), hour, minute)) return false;
    const int at = hour * 60 + minute;
    return at > m_last && (m_ahead == 0 || (Full() && at > m_groups.rbegin()->first));
  }

  void AppendTo(std::vector<DueGroup>& out) {
    for (auto& [at, entries] : m_groups) out.push_back({StampOf(m_day, at), std::move(entries)});
  }

 private:
  int Later() const { return static_cast<int>(std::distance(m_groups.upper_bound(m_last), m_groups.end())); }
  bool Full() const { return Later() >= m_ahead; }

  LocalDate m_day;
  int m_first, m_last, m_ahead;
  std::map<int, std::vector<ScheduleEntry>> m_groups;
};

// One day's groups read from the store, only as far as it takes.
bool CollectDay(TaskStore& store, const LocalDate& day, int first, int last, int ahead,
                std::vector<DueGroup>& out) {
  DayCollector collector(day, first, last, ahead);
  // The walk starts from the minute before first: 511 gives hour 8, minute 30. Minute 0 has none
  // before it on this day, hence the empty text.
  const wxString after = first > 0 ? FormatTaskTime((first - 1) / 60, (first - 1) % 60) : wxString();
  const bool read = store.VisitOddTimes([&](const TaskRecord& row) {
    collector.Add(row);
    return true;
  }) && store.VisitWellFormedAfter(after, [&](const TaskRecord& row) {
    if (collector.Past(row)) return false;
    collector.Add(row);
    return true;
  });
  if (read) collector.AppendTo(out);
  return read;
}

}  // namespace

std::vector<DueGroup> ScanDueGroups(const std::vector<TaskRecord>& rows, const LocalDate& day,
                                    int firstMinute, int lastMinute, int ahead) {
  DayCollector collector(day, firstMinute, lastMinute, ahead);
  for (const TaskRecord& row : rows) collector.Add(row);
  std::vector<DueGroup> out;
  collector.AppendTo(out);
  return out;
}

DueBatch LoadDueBatch(const std::string& dbPath, MinuteStamp from, MinuteStamp now, wxString* openFailure) {
  from = std::max(from, now - ReminderEngine::kCatchUpMinutes);
  // from lies ahead of now after the clock was set back a little; the next group is then sought
  // after from, as the minutes before it were already checked.
  const MinuteStamp base = std::max(from, now);
  DueBatch batch;
  batch.from = from;
  TaskStore store(dbPath);
  // The loop below ends on base's date. Taking the smaller of from + 1 and base matters when both
  // are 23:59: from + 1 is already tomorrow, and the loop would start past its end.
  bool read = true;
  // The window (from, now], a day at most, so on two dates at most; the
  // first group after base joins the scan of base's date.
  for (LocalDate day = DateOfStamp(std::min(from + 1, base)); read; day = day.NextDay()) {
    const MinuteStamp dayStart = StampOf(day, 0);
    // from itself was handled, so scanning begins a minute later; on a second date the difference
    // is negative and becomes 0. From 22:00 to 08:00 the next day, the scans cover 1321..1439 and
    // then 0..480.
    const int first = static_cast<int>(std::max<MinuteStamp>(from + 1 - dayStart, 0));
    if (day == DateOfStamp(base)) {
      read = CollectDay(store, day, first, MinuteOfDay(base), 1, batch.groups);
      break;
    }
    read = CollectDay(store, day, first, kMinutesPerDay - 1, 0, batch.groups);
  }
  const LocalDate tomorrow = DateOfStamp(base).NextDay();
  // Tomorrow is read when nothing after base was found yet. The range 0..-1 is empty, so each
  // minute of that day counts as later and ahead = 1 keeps the first group.
  if (read && (batch.groups.empty() || batch.groups.back().at <= base))
    read = CollectDay(store, tomorrow, 0, -1, 1, batch.groups);
  if (openFailure) *openFailure = store.OpenFailureMessage();
  if (!read) {
    batch.groups.clear();
    return batch;
  }
  batch.valid = true;
  // Ending at the next group makes Advance ask for a load in the very minute that group fires,
  // because through is then no longer beyond now.
  batch.through = !batch.groups.empty() && batch.groups.back().at > base
                      ? batch.groups.back().at
                      : StampOf(tomorrow, kMinutesPerDay - 1);
  return batch;
}

DaySchedule ToSchedule(const DueGroup& group) {
  DaySchedule s;
  s.date = DateOfStamp(group.at);
  s.hour = MinuteOfDay(group.at) / 60;
  s.minute = MinuteOfDay(group.at) % 60;
  s.entries = group.entries;
  for (const ScheduleEntry& e : group.entries)
    s.textCount += e.type == static_cast<int>(TaskType::TextMessage);
  return s;
}

DaySchedule NextGroupOf(const DueBatch& batch, MinuteStamp after) {
  for (const DueGroup& g : batch.groups)
    if (g.at > after) {
      DaySchedule s = ToSchedule(g);
      // A batch does not carry the load's date; LoadDaySchedule overwrites this one.
      s.loadedOn = s.date;
      return s;
    }
  return {};
}

namespace {

std::string FormatStamp(MinuteStamp stamp) {
  const LocalDate d = DateOfStamp(stamp);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day,
                MinuteOfDay(stamp) / 60, MinuteOfDay(stamp) % 60);
  return text;
}

MinuteStamp ParseStamp(const std::string& text) {
  LocalDate d;
  int hour = 0, minute = 0;
  char end = 0;
  // The extra %c catches trailing text: "08:30x" converts six fields instead of five and is
  // refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d%c", &d.year, &d.month, &d.day, &hour, &minute, &end) != 5 ||
      !d.IsValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return -1;
  return StampOf(d, hour * 60 + minute);
}

}  // namespace

std::string FormatRemindState(const RemindState& state) {
  std::string text = "# KivoClock's memory of the reminders it has shown; written by the clock.\n";
  if (state.lastFired >= 0) text += "fired=" + FormatStamp(state.lastFired) + "\n";
  if (state.lastSeen >= 0) text += "seen=" + FormatStamp(state.lastSeen) + "\n";
  return text;
}

RemindState ParseRemindState(const std::string& text) {
  RemindState state;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "fired") state.lastFired = ParseStamp(line.substr(eq + 1));
    if (key == "seen") state.lastSeen = ParseStamp(line.substr(eq + 1));
  }
  return state;
}

bool ReadRemindState(const std::string& path, RemindState& state) {
  std::string text;
  if (!ReadWholeFile(path, text, 4096)) return false;
  state = ParseRemindState(text);
  return true;
}

bool WriteRemindState(const std::string& path, const RemindState& state, bool durable) {
  return WriteFileAtomically(path, FormatRemindState(state), durable);
}

void ReminderEngine::Begin(const RemindState* saved, MinuteStamp now) {
  m_checked = now;
  if (saved) {
    m_fired = saved->lastFired;
    // Without a seen minute nothing missed is caught up; a last firing ahead of now still counts,
    // so that group is not repeated.
    m_checked = saved->lastSeen >= 0 ? std::max(saved->lastSeen, saved->lastFired) : std::max(now, m_fired);
  }
  // A memory more than a day ahead came from a wrong clock; more than a day
  // behind is not caught up.
  if (m_checked > now + kCatchUpMinutes) m_checked = now;
  m_checked = std::max(m_checked, now - kCatchUpMinutes);
  m_batch = {};
  m_loadAskedAt = -1;
}

ReminderEngine::Step ReminderEngine::Advance(MinuteStamp now, bool loadRunning) {
  Step step;
  // Only a step back of more than a day starts over from now. After a smaller one, say from 10:00
  // to 09:00, m_checked stays at 10:00 and a 09:30 group does not fire twice.
  if (now < m_checked - kCatchUpMinutes) {
    m_checked = now;
    m_batch.valid = false;
  }
  m_checked = std::max(m_checked, now - kCatchUpMinutes);
  // The batch must cover the whole stretch from m_checked to now. Otherwise m_checked stays where
  // it is, and the groups fire once a load from there has been installed.
  if (now > m_checked && m_batch.valid && m_batch.from <= m_checked && now <= m_batch.through) {
    for (const DueGroup& g : m_batch.groups)
      if (g.at > m_checked && g.at <= now) step.due.push_back(g);
    m_checked = now;
    if (!step.due.empty()) m_fired = step.due.back().at;
  }
  // The batch must know what comes after this minute; a load that failed is
  // tried again the next minute.
  const bool known = m_batch.valid && m_batch.from <= m_checked && m_batch.through > std::max(now, m_checked);
  // Advance also runs when a batch arrives, so remembering the minute keeps a failing load from
  // being restarted at once, over and over.
  if (!known && !loadRunning && m_loadAskedAt != now) {
    step.load = true;
    step.loadFrom = m_checked;
    m_loadAskedAt = now;
  }
  return step;
}

}  // namespace kivo
