/*
 * Works out when reminders fall due, hands out those crossed since the last check and keeps a text
 * memory of them. Two time scales run through it: MinuteStamp counts minutes of the local
 * calendar, RealMinute counts UTC minutes, and m_local turns the second into the first.
 * LoadDueBatch reads the store into groups in time order and notes the range they cover.
 * ReminderEngine::Begin takes up the saved memory; Advance then fires from its batch or asks for a
 * load, leaving crossed minutes pending meanwhile.
 */
#include "core/remind/due_groups.h"

#include "core/atomic_file.h"
#include "core/civil_date.h"
#include "core/remind/reminder.h"
#include "core/remind/task_store.h"

#include <algorithm>
#include <cstdint>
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
  // Rounds down for negative stamps too, where plain division would put stamp -1 on day 0: (1 +
  // 1439) / 1440 is 1, so it lands on day -1.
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

// What of a reminder a pass over the store looks at: its occurrences, or
// the notices before them.
enum class Part { AtTime, Notice };

// Gathers the groups of one day in a range of minutes, and a few after it,
// whatever order the rows come in.
class DayCollector {
 public:
  // The window runs from first to last, both included; ahead is how many distinct later minutes
  // are kept as well. A last of -1 leaves the window empty, so only the ahead groups remain.
  DayCollector(const LocalDate& day, int first, int last, int ahead)
      : m_day(day), m_first(first), m_last(last), m_ahead(ahead) {}

  void Add(const Reminder& r, Part part) {
    int at = -1;
    MinuteStamp dueAt = -1;
    const int advance = r.extras.advanceMinutes;
    if (part == Part::AtTime) {
      // With an advance notice set, the reminder shows at its own time only when atTime asks for
      // it.
      if (advance > 0 && !r.extras.atTime) return;
      at = DueMinuteOn(r, m_day);
    } else {
      int hour, minute;
      if (advance <= 0 || !ParseTaskTime(r.row.taskTime.utf8_string(), hour, minute)) return;
      // The occurrence whose notice falls on this day, if it is one.
      const MinuteStamp notice = StampOf(m_day, hour * 60 + minute) - advance;
      // A 00:10 reminder with 30 minutes' notice gives 23:40 on the day before, so shift is -1.
      // Taking the shift out puts the notice at 23:40 on m_day and due at 00:10 on the next day,
      // which is the day IsDueOn must accept.
      const long long shift = DateOfStamp(notice).DaysSinceEpoch() - m_day.DaysSinceEpoch();
      const MinuteStamp due = notice - shift * kMinutesPerDay + advance;
      if (!IsDueOn(r, DateOfStamp(due))) return;
      at = MinuteOfDay(notice);
      dueAt = due;
    }
    // The m_ahead test must come before rbegin(): only with m_ahead above 0 does Full() prove that
    // a later group exists. A row at exactly the last kept minute still joins its group.
    if (at < 0 || at < m_first ||
        (at > m_last && (m_ahead == 0 || (Full() && at > m_groups.rbegin()->first))))
      return;
    m_groups[at].push_back({r.row.taskType, r.row.taskContent, r.row.id, dueAt});
    // A nearer minute pushes out the furthest. With last 600, ahead 1 and a group at 700, a row at
    // 650 makes two later groups, and 700 goes.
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
  const wxString after = first > 0 ? FormatTaskTime((first - 1) / 60, (first - 1) % 60) : wxString();
  // The first two visits have no time order to stop by. Running them first lets the groups they
  // find fill the ahead count, so that Past can end the ordered visit sooner.
  const bool read = store.VisitOddTimes([&](const Reminder& r) {
    collector.Add(r, Part::AtTime);
    return true;
  }) && store.VisitWithNotice([&](const Reminder& r) {
    collector.Add(r, Part::Notice);
    return true;
  }) && store.VisitWellFormedAfter(after, [&](const Reminder& r) {
    if (collector.Past(r.row)) return false;
    collector.Add(r, Part::AtTime);
    return true;
  });
  if (read) collector.AppendTo(out);
  return read;
}

}  // namespace

DueBatch LoadDueBatch(const std::string& dbPath, MinuteStamp from, MinuteStamp now, wxString* openFailure) {
  from = std::max(from, now - ReminderEngine::kCatchUpMinutes);
  // A from later than now leaves the window empty, and the search for the next group then starts
  // after from.
  const MinuteStamp base = std::max(from, now);
  DueBatch batch;
  batch.from = from;
  TaskStore store(dbPath);
  bool read = true;
  // The window (from, now], a day at most, so on two dates at most; the
  // first group after base joins the scan of base's date.
  for (LocalDate day = DateOfStamp(std::min(from + 1, base)); read; day = day.NextDay()) {
    const MinuteStamp dayStart = StampOf(day, 0);
    // For a window from 23:50 to 00:10 the next day, first is 1431 on the first date; on the
    // second the difference is -9, raised to 0.
    const int first = static_cast<int>(std::max<MinuteStamp>(from + 1 - dayStart, 0));
    if (day == DateOfStamp(base)) {
      read = CollectDay(store, day, first, MinuteOfDay(base), 1, batch.groups);
      break;
    }
    read = CollectDay(store, day, first, kMinutesPerDay - 1, 0, batch.groups);
  }
  const LocalDate tomorrow = DateOfStamp(base).NextDay();
  // Tomorrow is read only when no group after base was found today.
  if (read && (batch.groups.empty() || batch.groups.back().at <= base))
    read = CollectDay(store, tomorrow, 0, -1, 1, batch.groups);
  if (openFailure) *openFailure = store.OpenFailureMessage();
  if (!read) {
    batch.groups.clear();
    return batch;
  }
  batch.valid = true;
  // Nothing is due between base and the next group, so the batch answers for every minute up to
  // that group. Without one, both dates were read to their end.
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
      s.loadedOn = s.date;
      return s;
    }
  return {};
}

namespace {

std::string FormatStamp(MinuteStamp stamp) {
  const LocalDate d = DateOfStamp(stamp);
  char text[40];
  // A four-digit year makes this 16 characters, the length at which ParseRemindState cuts a done
  // line.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day,
                MinuteOfDay(stamp) / 60, MinuteOfDay(stamp) % 60);
  return text;
}

MinuteStamp ParseStamp(const std::string& text) {
  LocalDate d;
  int hour = 0, minute = 0;
  char end = 0;
  // The final %c catches trailing text: a clean stamp converts exactly five fields, one more
  // character makes six and the stamp is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d%c", &d.year, &d.month, &d.day, &hour, &minute, &end) != 5 ||
      !d.IsValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return -1;
  return StampOf(d, hour * 60 + minute);
}

}  // namespace

namespace {

std::string FormatUtcMinute(RealMinute minute) {
  const std::time_t t = static_cast<std::time_t>(minute * 60);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return FormatStamp(StampOf(utc));
}

// Local stamps of a UTC date and time are the UTC minutes themselves.
RealMinute ParseUtcMinute(const std::string& text) {
  return ParseStamp(text);
}

}  // namespace

// The zone offset in force at that very minute applies, so the result can jump or repeat where the
// real minutes run on evenly.
MinuteStamp LocalStampAt(RealMinute minute) {
  const std::time_t t = static_cast<std::time_t>(minute * 60);
  std::tm local{};
  localtime_r(&t, &local);
  return StampOf(local);
}

std::string FormatRemindState(const RemindState& state) {
  std::string text = "# KivoClock's memory of the reminders it has shown; written by the clock.\n";
  if (state.lastFired >= 0) text += "fired=" + FormatStamp(state.lastFired) + "\n";
  if (state.lastSeen >= 0) text += "seen=" + FormatStamp(state.lastSeen) + "\n";
  if (state.seenReal >= 0) text += "seen-utc=" + FormatUtcMinute(state.seenReal) + "\n";
  for (const auto& [at, ids] : state.done) {
    text += "done=" + FormatStamp(at);
    for (const int id : ids) text += " " + std::to_string(id);
    text += "\n";
  }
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
    const std::string value = line.substr(eq + 1);
    if (key == "fired") state.lastFired = ParseStamp(value);
    if (key == "seen") state.lastSeen = ParseStamp(value);
    if (key == "seen-utc") state.seenReal = ParseUtcMinute(value);
    // "YYYY-MM-DD HH:MM" and the ids after it.
    if (key == "done" && value.size() > 16) {
      const MinuteStamp at = ParseStamp(value.substr(0, 16));
      std::istringstream ids(value.substr(16));
      // This creates the entry even for an unreadable stamp (-1); the erase below takes it out
      // again, along with minutes that got no ids. Two lines for the same minute add up.
      std::vector<int>& row = state.done[at];
      for (long long id; ids >> id;)
        if (id != 0 && id >= -INT32_MAX && id <= INT32_MAX) row.push_back(static_cast<int>(id));
      if (at < 0 || row.empty()) state.done.erase(at);
    }
  }
  return state;
}

bool ReadRemindState(const std::string& path, RemindState& state) {
  std::string text;
  if (!ReadWholeFile(path, text, 1u << 20)) return false;
  state = ParseRemindState(text);
  return true;
}

bool WriteRemindState(const std::string& path, const RemindState& state, bool durable) {
  return WriteFileAtomically(path, FormatRemindState(state), durable);
}

// The real time seen decides, then the later of the two local stamps; on a tie a wins. The result
// is one of the arguments, null only when both are.
const RemindState* NewerRemindState(const RemindState* a, const RemindState* b) {
  if (!a) return b;
  if (!b) return a;
  const auto key = [](const RemindState* s) {
    return std::make_pair(s->seenReal, std::max(s->lastSeen, s->lastFired));
  };
  return key(b) > key(a) ? b : a;
}

bool ReminderEngine::Known(MinuteStamp from, MinuteStamp through) const {
  return m_batch.valid && !m_stale && m_batch.from <= from && through <= m_batch.through;
}

void ReminderEngine::Begin(const RemindState* saved, RealMinute now) {
  m_seen = now;
  m_fired = -1;
  m_done.clear();
  if (saved) {
    m_fired = saved->lastFired;
    m_done = saved->done;
    // An older clock kept only the wall clock: read in today's zone.
    const MinuteStamp offset = m_local(now) - now;
    if (saved->seenReal >= 0)
      m_seen = saved->seenReal;
    else if (saved->lastSeen >= 0)
      m_seen = std::max(saved->lastSeen, saved->lastFired) - offset;
    else
      m_seen = std::max(now, m_fired - offset);
  }
  // A memory more than a day ahead came from a wrong clock; more than a day
  // behind is not caught up.
  if (m_seen > now + kCatchUpMinutes) m_seen = now;
  m_seen = std::max(m_seen, now - kCatchUpMinutes);
  m_batch = {};
  m_stale = false;
  m_loadAskedAt = -1;
}

// Splits the real minutes (after, now] into stretches of local time moving forward. A forward jump
// from 01:59 to 03:00 opens a span that covers the skipped minutes too; a step back adds none, and
// the repeated hour is crossed again, where Done holds back what was shown.
std::vector<ReminderEngine::Span> ReminderEngine::Crossed(RealMinute after, RealMinute now) const {
  std::vector<Span> spans;
  const MinuteStamp first = m_local(after), last = m_local(now);
  // The usual case, one zone offset all along: one stretch.
  if (last - first == now - after) return {{first, last, after, now}};
  MinuteStamp previous = first;
  for (RealMinute m = after + 1; m <= now; ++m) {
    const MinuteStamp local = m_local(m);
    if (local > previous) {
      if (!spans.empty() && spans.back().to == previous && spans.back().realTo == m - 1 &&
          local == previous + 1) {
        spans.back().to = local;
        spans.back().realTo = m;
      } else {
        spans.push_back({previous, local, m - 1, m});
      }
    }
    previous = local;
  }
  return spans;
}

bool ReminderEngine::Done(MinuteStamp at, int id) const {
  const auto found = m_done.find(at);
  return found != m_done.end() &&
         std::find(found->second.begin(), found->second.end(), id) != found->second.end();
}

MinuteStamp ReminderEngine::LoadFrom() const {
  return m_local(m_seen);
}

RemindState ReminderEngine::State() const {
  return {m_fired, m_local(m_seen), m_seen, m_done};
}

ReminderEngine::Step ReminderEngine::Advance(RealMinute now, bool loadRunning) {
  Step step;
  // After a large step back the engine starts afresh from now. After a smaller one m_seen stays,
  // and nothing fires until now has passed it.
  if (now < m_seen - kCatchUpMinutes) {
    m_seen = now;
    m_batch.valid = m_stale = false;
  }
  m_seen = std::max(m_seen, now - kCatchUpMinutes);
  const MinuteStamp localNow = m_local(now);
  MinuteStamp needFrom = std::min(localNow, m_local(m_seen)), needThrough = localNow;
  if (now > m_seen) {
    const std::vector<Span> spans = Crossed(m_seen, now);
    for (const Span& s : spans) {
      needFrom = std::min(needFrom, s.from);
      needThrough = std::max(needThrough, s.to);
    }
    // When the batch falls short, m_seen is left alone, so the same minutes are crossed again once
    // a load has come in.
    if (Known(needFrom, needThrough)) {
      for (const Span& s : spans)
        for (const DueGroup& g : m_batch.groups) {
          if (g.at <= s.from || g.at > s.to) continue;
          // The last field is how many real minutes ago the group came due. In a span from 119 to
          // 181 over real minutes 1000 to 1002, stamp 150 was skipped by a jump: 1002 - 31 is 971,
          // raised to 1001, the minute of the jump.
          DueGroup fire{g.at, {}, now - std::max(s.realTo - (s.to - g.at), s.realFrom + 1)};
          for (const ScheduleEntry& e : g.entries)
            if (!Done(g.at, DoneKey(e))) fire.entries.push_back(e);
          if (fire.entries.empty()) continue;
          // Marking entries at once also keeps a later span of this same call from firing them
          // again.
          std::vector<int>& done = m_done[g.at];
          for (const ScheduleEntry& e : fire.entries) done.push_back(DoneKey(e));
          m_fired = std::max(m_fired, g.at);
          step.due.push_back(std::move(fire));
        }
      m_seen = now;
      needFrom = needThrough = localNow;
    }
  }
  // Only what a wall clock going back could cross again.
  const MinuteStamp keep = std::max(localNow, m_fired) - kDoneMinutes;
  m_done.erase(m_done.begin(), m_done.lower_bound(keep));
  // The batch must know what comes after this minute; a load that failed is
  // tried again the next minute.
  const bool known = Known(needFrom, needThrough + 1);
  // A batch ending with a group at 10:00 suffices at 09:59; at 10:00 the group fires, 10:01 is
  // unknown and a load is asked for, at most once for the same minute.
  if (!known && !loadRunning && m_loadAskedAt != now) {
    step.load = true;
    step.loadFrom = needFrom;
    step.loadThrough = needThrough;
    m_loadAskedAt = now;
  }
  return step;
}

}  // namespace kivo
