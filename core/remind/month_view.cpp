/*
 * Builds the six-week calendar page and finds which of its days have reminders. ReadMonthReminders
 * runs two MonthQuery passes over the rule index, one for the marks and one for the selected day,
 * then adds the rows the index does not serve. Without that index, every row is tested day by day
 * instead. Both ways collect pairs of minute and ID, which FillDay turns into whole rows in time
 * order. BuildMarkedMonthGrid takes the marks by position, so they must start at the grid's first
 * day.
 */
#include "core/remind/month_view.h"

#include "core/civil_date.h"
#include "core/lunar.h"
#include "core/remind/due_groups.h"
#include "core/remind/manager_model.h"
#include "core/remind/reminder.h"
#include "core/remind/table_reader.h"
#include "core/remind/task_store.h"
#include "core/text.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

namespace kivo {

// The order of the names is their precedence: LC_ALL overrides LC_TIME, which overrides LANG. A
// variable set to nothing counts as not set.
std::string UserTimeLocale(const std::function<std::string(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const std::string value = getenv(name);
    if (!value.empty()) return value;
  }
  return "C";
}

int FirstWeekdayOf(const std::string& locale) {
  // Cuts off the encoding and the modifier: de_DE.UTF-8@euro becomes de_DE. With neither present,
  // find_first_of gives npos and the whole name stays.
  std::string bare = locale.substr(0, locale.find_first_of(".@"));
  // ICU knows the C library's neutral locale under this name.
  if (bare.empty() || bare == "C" || bare == "POSIX") bare = "en_US_POSIX";
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::Locale(bare.c_str()), status));
  if (U_FAILURE(status) || !calendar) return 0;
  const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
  // ICU counts weekdays from 1 for Sunday, this code from 0, so Monday comes out as 1. A failure
  // falls back to Sunday.
  return U_SUCCESS(status) ? static_cast<int>(first) - UCAL_SUNDAY : 0;
}

int MonthGrid::IndexOf(const LocalDate& date) const {
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].date == date) return static_cast<int>(i);
  return -1;
}

LocalDate FirstDayOfGrid(int year, int month, int firstWeekday) {
  const LocalDate first{year, month, 1};
  // Goes back to the start of the week that holds the 1st. With weeks from Monday (1), a month
  // starting on Wednesday (3) goes back 2 days, and one starting on Sunday (0) goes back (0 - 1 +
  // 7) % 7 = 6.
  return DaysAfter(first, -((first.Weekday() - firstWeekday + 7) % 7));
}

MonthGrid BuildMonthGrid(int year, int month, int firstWeekday, const LocalDate& today,
                         const std::vector<TaskRecord>& rows) {
  std::vector<bool> due;
  // Must walk the same days in the same order as BuildMarkedMonthGrid, since the marks are matched
  // to cells by position alone.
  LocalDate day = FirstDayOfGrid(year, month, firstWeekday);
  for (int i = 0; i < MonthGrid::kRows * 7; ++i, day = day.NextDay())
    due.push_back(
        std::any_of(rows.begin(), rows.end(), [&](const TaskRecord& r) { return DueMinuteOn(r, day) >= 0; }));
  return BuildMarkedMonthGrid(year, month, firstWeekday, today, due);
}

MonthGrid BuildMarkedMonthGrid(int year, int month, int firstWeekday, const LocalDate& today,
                               const std::vector<bool>& due) {
  MonthGrid grid;
  grid.year = year;
  grid.month = month;
  grid.firstWeekday = firstWeekday;
  LocalDate day = FirstDayOfGrid(year, month, firstWeekday);
  for (int i = 0; i < MonthGrid::kRows * 7; ++i, day = day.NextDay()) {
    MonthCell cell;
    cell.date = day;
    cell.inMonth = day.month == month;
    cell.today = day == today;
    cell.weekend = day.Weekday() == 0 || day.Weekday() == 6;
    cell.lunar = LunarCellText(day.year, day.month, day.day);
    cell.special =
        !FestivalOn(day.year, day.month, day.day).empty() || SolarTermOn(day.year, day.month, day.day);
    // A list of marks shorter than the grid leaves the remaining cells unmarked.
    cell.due = i < static_cast<int>(due.size()) && due[i];
    grid.cells.push_back(std::move(cell));
  }
  return grid;
}

std::vector<DayReminder> RemindersOn(const std::vector<TaskRecord>& rows, const LocalDate& day) {
  std::vector<DayReminder> out;
  for (const TaskRecord& row : rows)
    if (const int minute = DueMinuteOn(row, day); minute >= 0) out.push_back({row.id, minute, row});
  // Being stable, the sort keeps rows of the same minute in the order they were given.
  std::stable_sort(out.begin(), out.end(),
                   [](const DayReminder& a, const DayReminder& b) { return a.minute < b.minute; });
  return out;
}

LocalDate DaysAfter(const LocalDate& day, long long days) {
  const CivilDate d = CivilFromDays(day.DaysSinceEpoch() + days);
  return {d.year, d.month, d.day};
}

LocalDate ShiftMonths(const LocalDate& day, int delta) {
  // Counts months from zero so that years carry over by division. 2023-01-31 plus 1 gives 24277,
  // which is year 2023 and month 2, and the day is cut to 28. The cut is not undone by shifting
  // back.
  const int index = day.year * 12 + (day.month - 1) + delta;
  const int year = index / 12, month = index % 12 + 1;
  return {year, month, std::min(day.day, DaysInMonth(year, month))};
}

}  // namespace kivo

namespace kivo {

namespace {

using SqliteValue = UniquePointer<sqlite3_value, sqlite3_value_free>;

// Rows of the five first rules whose time is written "HH:MM" (a valid hour):
// what the rule index serves. The others the store reads whole.
const std::string kWellTimed = " AND TaskTime GLOB '[0-2][0-9]:[0-5][0-9]' AND TaskTime < '24'";

// The reminders of a span of days, found by rule.
class MonthQuery {
 public:
  // all: every row of every day (the day's list); else only whether each
  // day has one (the marks), stopping when every day has.
  MonthQuery(TableReader& reader, const LocalDate& first, int days, bool all)
      : m_reader(reader), m_first(first), m_days(days), m_all(all), m_due(days, false), m_open(days) {}

  // Each row found with its minute and day (index in the span).
  std::vector<std::tuple<int, int, int>> found;  // minute, id, day

  // Takes the five first rules in turn. When only marks are wanted, it ends as soon as no day is
  // left open.
  bool Run() {
    for (int type = 0; type <= 4 && Open(); ++type)
      if (!Groups(type)) return false;
    return true;
  }
  const std::vector<bool>& Due() const { return m_due; }
  bool Open() const { return m_all || m_open > 0; }
  // Days outside the span are ignored. m_open goes down only at a day's first mark, because Open
  // reads it as the number of days still unmarked.
  void Mark(int day, int minute, int id) {
    if (day < 0 || day >= m_days) return;
    if (m_all) found.emplace_back(minute, id, day);
    if (!m_due[day]) {
      m_due[day] = true;
      --m_open;
    }
  }
  LocalDate Day(int index) const { return DaysAfter(m_first, index); }
  int IndexOf(const LocalDate& d) const {
    return static_cast<int>(d.DaysSinceEpoch() - m_first.DaysSinceEpoch());
  }

 private:
  // Each value of Every the rows of a rule have, null first.
  bool Groups(int type) {
    // Null gets its own query because a comparison with null is never true in SQL, so the walk
    // below would pass it over.
    bool hasNull = false;
    bool ok = m_reader.Run(
        "SELECT 1 FROM Task WHERE DateType = ?1 AND Every IS NULL LIMIT 1",
        [type](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, type) == SQLITE_OK; },
        [&](sqlite3_stmt*) { return !(hasNull = true); });
    if (ok && hasNull) ok = Group(type, nullptr);
    SqliteValue every;
    while (ok && Open()) {
      // Each query jumps to the next greater value instead of reading the rows in between. For the
      // values 1, 3 and 7 a full walk takes four queries, the last of which finds nothing and ends
      // it.
      SqliteValue next;
      ok = m_reader.Run(
          every.get()
              ? "SELECT Every FROM Task WHERE DateType = ?1 AND Every > ?2 ORDER BY Every LIMIT 1"
              : "SELECT Every FROM Task WHERE DateType = ?1 AND Every IS NOT NULL ORDER BY Every LIMIT 1",
          [&](sqlite3_stmt* s) {
            return sqlite3_bind_int(s, 1, type) == SQLITE_OK &&
                   (!every.get() || sqlite3_bind_value(s, 2, every.get()) == SQLITE_OK);
          },
          [&](sqlite3_stmt* s) {
            // The column's value is valid only while the statement stands on its row, so a copy is
            // kept for the next query and for Group. It also keeps its stored type, which a
            // conversion to int would lose.
            next.reset(sqlite3_value_dup(sqlite3_column_value(s, 0)));
            return false;
          });
      if (!ok || !next.get()) break;
      every = std::move(next);
      ok = Group(type, every.get());
    }
    return ok;
  }

  // The rows of a rule and an Every (null: Every is null) with a good time;
  // any: the first one only. extra: more conditions on ?3 and ?4.
  bool Rows(int type, sqlite3_value* every, bool any, const std::string& extra, const std::string& from,
            const std::string& to,
            const std::function<void(int id, std::string_view date, int minute)>& row) {
    // IS matches null with null, where = would not, so one statement serves both kinds of group.
    const std::string sql = "SELECT ID, TaskDate, TaskTime FROM Task WHERE DateType = ?1 AND Every IS ?2" +
                            kWellTimed + extra + (any ? " LIMIT 1" : "");
    return m_reader.Run(
        sql,
        [&](sqlite3_stmt* s) {
          // Parameters 3 and 4 exist only when extra names them; binding them otherwise would fail
          // and end the read.
          return sqlite3_bind_int(s, 1, type) == SQLITE_OK &&
                 (every ? sqlite3_bind_value(s, 2, every) : sqlite3_bind_null(s, 2)) == SQLITE_OK &&
                 (extra.empty() || (sqlite3_bind_text(s, 3, from.data(), static_cast<int>(from.size()),
                                                      SQLITE_TRANSIENT) == SQLITE_OK &&
                                    sqlite3_bind_text(s, 4, to.data(), static_cast<int>(to.size()),
                                                      SQLITE_TRANSIENT) == SQLITE_OK));
        },
        [&](sqlite3_stmt* s) {
          const std::string_view time = CellText(s, 2);
          // The fixed positions rely on the GLOB in kWellTimed, which admits only five characters
          // of this form. 08:31 gives 8 * 60 + 31 = 511.
          const int minute =
              ((time[0] - '0') * 10 + (time[1] - '0')) * 60 + (time[3] - '0') * 10 + (time[4] - '0');
          row(CellInt(s, 0), CellText(s, 1), minute);
          // Ends the read early once the marks are complete; for the day's list it goes on to the
          // last row.
          return Open();
        });
  }

  // Marks the days in the span a row falls on.
  void Check(int type, int every, int id, std::string_view date, int minute) {
    RuleFields r;
    r.dateType = type;
    r.every = every;
    r.hasDate = ParseTaskDate(date, r.date.year, r.date.month, r.date.day);
    r.minute = minute;
    LocalDate day;
    // Leaps from one due day to the next instead of testing each day. A row due every 3 days from
    // the first of 42 days takes 14 rounds. Restarting at the day after the one found is what
    // moves the loop on.
    for (LocalDate from = m_first; FirstDueDay(r, from, day) && IndexOf(day) < m_days; from = day.NextDay())
      Mark(IndexOf(day), minute, id);
  }

  bool Group(int type, sqlite3_value* everyValue) {
    // A null Every counts as 0. The OnDate and Yearly rules do not look at it, and the other three
    // match no day with 0.
    const int every = everyValue ? ValueInt(everyValue) : 0;
    const auto check = [&](int id, std::string_view date, int minute) {
      Check(type, every, id, date, minute);
    };
    // Rules whose days follow from Every alone: every row falls on the same
    // days, so for the marks one row tells.
    const auto alike = [&](const std::function<bool(const LocalDate&)>& on) {
      // Days already marked are left out when only marks are wanted, so a group that can add
      // nothing costs no query.
      std::vector<int> days;
      for (int i = 0; i < m_days; ++i)
        if (on(Day(i)) && (m_all || !m_due[i])) days.push_back(i);
      if (days.empty()) return true;
      return Rows(type, everyValue, !m_all, "", "", "", [&](int id, std::string_view, int minute) {
        for (int i : days) Mark(i, minute, id);
      });
    };
    switch (static_cast<DateType>(type)) {
      case DateType::OnDate: {
        // The months of the span, their dates written with or without
        // leading zeros.
        bool ok = true;
        const LocalDate last = Day(m_days - 1);
        for (LocalDate m{m_first.year, m_first.month, 1}; ok && m.DaysSinceEpoch() <= last.DaysSinceEpoch();
             m = ShiftMonths(m, 1)) {
          for (const char* form : {"%04d-%02d-", "%d-%d-"}) {
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, form, m.year, m.month);
            // The range takes in the texts that begin with the prefix and go on with digits, as
            // 0x7f sorts after them. For May 2024 the two rounds ask from 2024-05- and from
            // 2024-5-.
            ok = ok && Rows(type, everyValue, false, " AND TaskDate >= ?3 AND TaskDate < ?4", prefix,
                            std::string(prefix) + "\x7f", check);
            // From October on, with a four-digit year, both forms give the same prefix, and a
            // second round would only read the same rows again.
            if (m.month >= 10 && m.year >= 1000) break;
          }
        }
        // And the dates written oddly, with a blank, a sign or a zero in
        // front (all that sorts before "1"), read as the clock reads them.
        return ok && Rows(type, everyValue, false, " AND TaskDate >= ?3 AND TaskDate < ?4", "", "1", check);
      }
      case DateType::EveryNDays:
        // With Every 1 the start date plays no part, so all rows of the group are alike. From 2
        // on, the days depend on each row's TaskDate, and every row has to be checked.
        if (every == 1) return alike([](const LocalDate&) { return true; });
        if (every < 1) return true;
        return Rows(type, everyValue, false, "", "", "", check);
      case DateType::Weekly:
        return alike([&](const LocalDate& d) {
          int mask = every;
          for (int w = d.Weekday(); w > 0; --w) mask /= 10;
          return mask % 10 != 0;
        });
      case DateType::Monthly:
        return alike([&](const LocalDate& d) { return d.day == every; });
      case DateType::Yearly:
        return Rows(type, everyValue, false, "", "", "", check);
      default:
        return true;
    }
  }

  static int ValueInt(sqlite3_value* v) {
    // Integers beyond the range of int are held at its ends rather than wrapped. Other types go
    // through their text, and a value without text gives 0.
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
      return static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_value_int64(v), INT_MIN, INT_MAX));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? ParseCInt(std::string_view(text, sqlite3_value_bytes(v))) : 0;
  }

  TableReader& m_reader;
  LocalDate m_first;
  int m_days;
  bool m_all;
  std::vector<bool> m_due;
  int m_open;
};

// The day's reminders whole, in time order (by ID within a minute).
bool FillDay(const std::string& path, std::vector<std::pair<int, int>> minuteIds,
             std::vector<DayReminder>& day) {
  // Sorting the pairs orders by minute first and by ID second. It also brings equal pairs
  // together, which unique needs to keep a row from being listed twice.
  std::sort(minuteIds.begin(), minuteIds.end());
  minuteIds.erase(std::unique(minuteIds.begin(), minuteIds.end()), minuteIds.end());
  std::vector<int> ids;
  for (const auto& [minute, id] : minuteIds) ids.push_back(id);
  std::map<int, TaskRecord> rows;
  if (!TaskStore(path).VisitIds(ids, [&](const Reminder& r) {
        rows[r.row.id] = r.row;
        return true;
      }))
    return false;
  day.clear();
  // Goes by the sorted pairs, not by the order the store delivers rows in. A row deleted since its
  // ID was collected is left out.
  for (const auto& [minute, id] : minuteIds)
    if (const auto row = rows.find(id); row != rows.end()) day.push_back({id, minute, row->second});
  return true;
}

bool Failed(const TaskStore& store, wxString* openFailure) {
  if (openFailure) *openFailure = store.OpenFailureMessage();
  return false;
}

}  // namespace

bool ReadMonthReminders(const std::string& path, const LocalDate& first, int days, const LocalDate& selected,
                        MonthReminders& out, wxString* openFailure) {
  out = MonthReminders();
  if (openFailure) openFailure->clear();
  TableReader reader;
  if (!reader.Open(path)) {
    if (openFailure) *openFailure = reader.OpenFailure();
    return false;
  }
  out.due.assign(days, false);
  // With no rows the answer is complete already: no day is marked and the day's list is empty.
  if (reader.Empty()) return true;
  if (!reader.HasIndex("TaskRuleIndex"))
    return ReadMonthRemindersByRows(path, first, days, selected, out, openFailure);

  MonthQuery marks(reader, first, days, false);
  // The selected day has its own query because the marks may stop before seeing all its rows, and
  // because it need not lie in the span.
  MonthQuery day(reader, selected, 1, true);
  // The file did open here, so a failure at this point leaves openFailure empty.
  if (!marks.Run() || !day.Run()) return false;
  out.due = marks.Due();
  std::vector<std::pair<int, int>> minuteIds;
  for (const auto& [minute, id, index] : day.found) minuteIds.emplace_back(minute, id);

  // The rows the index does not serve, asked day by day.
  const auto whole = [&](const Reminder& r) {
    for (int i = 0; i < days; ++i)
      if (!out.due[i] && DueMinuteOn(r, DaysAfter(first, i)) >= 0) out.due[i] = true;
    if (const int minute = DueMinuteOn(r, selected); minute >= 0) minuteIds.emplace_back(minute, r.row.id);
    return true;
  };
  TaskStore store(path);
  // Rows of later rules are passed over in the first visit, with true so that it goes on, because
  // the second visit brings them.
  if (!store.VisitOddTimes(
          [&](const Reminder& r) { return r.row.dateType < 0 || r.row.dateType > 4 || whole(r); }) ||
      !store.VisitLaterRules(whole))
    return Failed(store, openFailure);
  return FillDay(path, std::move(minuteIds), out.day);
}

bool ReadMonthRemindersByRows(const std::string& path, const LocalDate& first, int days,
                              const LocalDate& selected, MonthReminders& out, wxString* openFailure) {
  out = MonthReminders();
  out.due.assign(days, false);
  std::vector<std::pair<int, int>> minuteIds;
  TaskStore store(path);
  // Each row is tested against the days still unmarked and always against the selected day, so the
  // walk cannot end early even when every day has its mark.
  if (!store.VisitById(INT_MIN, [&](const Reminder& r) {
        for (int i = 0; i < days; ++i)
          if (!out.due[i] && DueMinuteOn(r, DaysAfter(first, i)) >= 0) out.due[i] = true;
        if (const int minute = DueMinuteOn(r, selected); minute >= 0)
          minuteIds.emplace_back(minute, r.row.id);
        return true;
      }))
    return Failed(store, openFailure);
  if (openFailure) openFailure->clear();
  return FillDay(path, std::move(minuteIds), out.day);
}

}  // namespace kivo
