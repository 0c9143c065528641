/*
 * Works out when rows fire next and keeps the manager's list of them in sorted, searched order.
 * Load scans the rule columns into m_rows, computing each next time in closed form, then takes the
 * rows with later rules from the store. Arrange derives m_view from m_rows, the search matches and
 * the order, so a change to one of these has to be followed by it or, as in Remove, by an equal
 * edit of the view. Texts are fetched separately, when RecordAt misses its cache.
 */
#include "core/remind/manager_model.h"

#include "core/remind/month_view.h"
#include "core/remind/table_reader.h"
#include "core/remind/task_store.h"
#include "core/text.h"
#include "core/translate.h"

#include <algorithm>

namespace kivo {

RuleFields RuleFieldsOf(const TaskRecord& row) {
  RuleFields r;
  r.dateType = row.dateType;
  r.every = row.every;
  r.hasDate = ParseTaskDate(row.taskDate.utf8_string(), r.date.year, r.date.month, r.date.day);
  int hour, minute;
  if (ParseTaskTime(row.taskTime.utf8_string(), hour, minute)) r.minute = hour * 60 + minute;
  return r;
}

namespace {

// Dividing drops the lower digits, so position 0 is the units digit. With mask 1000010, position 1
// leaves 100001 and is set, while position 2 leaves 10000 and is not.
bool DigitSet(int mask, int position) {
  for (int p = 0; p < position; ++p) mask /= 10;
  return mask % 10 != 0;
}

bool Before(const LocalDate& a, const LocalDate& b) {
  return a.DaysSinceEpoch() < b.DaysSinceEpoch();
}

}  // namespace

// The day is written only when the result is true. The from day itself counts, so a caller looking
// for the next occurrence has to pass the day after the last one.
bool FirstDueDay(const RuleFields& r, const LocalDate& from, LocalDate& day) {
  switch (static_cast<DateType>(r.dateType)) {
    case DateType::OnDate:
      if (!r.hasDate || !r.date.IsValid() || Before(r.date, from)) return false;
      day = r.date;
      return true;
    case DateType::EveryNDays: {
      if (r.every == 1) {
        day = from;
        return true;
      }
      if (r.every < 1 || !r.hasDate || !r.date.IsValid()) return false;
      const long long gap = from.DaysSinceEpoch() - r.date.DaysSinceEpoch();
      // Rounds up to the first multiple on or after from: a gap of 10 days with Every 3 gives (10
      // + 2) / 3 = 4 steps, so day 12. When the start is still ahead, the start itself is the
      // answer.
      const long long steps = gap <= 0 ? 0 : (gap + r.every - 1) / r.every;
      day = DaysAfter(r.date, steps * r.every);
      return true;
    }
    case DateType::Weekly:
      for (int i = 0; i < 7; ++i) {
        const LocalDate d = DaysAfter(from, i);
        if (DigitSet(r.every, d.Weekday())) {
          day = d;
          return true;
        }
      }
      return false;
    case DateType::Monthly:
      if (r.every < 1 || r.every > 31) return false;
      // Day 31 comes again within two months, day 30 within three.
      for (int i = 0; i < 4; ++i) {
        // Shifting from the 1st keeps the month's length out of it; the wanted day is put in
        // afterwards and checked. Day 31 asked from 2023-02-10 fails in February and gives
        // 2023-03-31.
        const LocalDate month = ShiftMonths({from.year, from.month, 1}, i);
        const LocalDate d{month.year, month.month, r.every};
        if (d.IsValid() && !Before(d, from)) {
          day = d;
          return true;
        }
      }
      return false;
    case DateType::Yearly:
      if (!r.hasDate) return false;
      // February 29 comes again within eight years.
      for (int year = from.year; year <= from.year + 8; ++year) {
        // The eight years cover a century without a leap day: from 2096-03-01 the search passes
        // 2100 and finds 2104-02-29.
        const LocalDate d{year, r.date.month, r.date.day};
        if (d.IsValid() && !Before(d, from)) {
          day = d;
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

namespace {

// A LIKE pattern that finds the text anywhere, its own % and _ taken as
// they are.
std::string ContainsPattern(const wxString& text) {
  std::string pattern = "%";
  for (char c : text.utf8_string()) {
    // The backslash is escaped too, being the query's ESCAPE character. The text 50% becomes
    // %50\%%.
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

MinuteStamp NextDueAfter(const RuleFields& rule, MinuteStamp after) {
  if (rule.minute < 0) return -1;
  const LocalDate today = DateOfStamp(after);
  // The comparison is strict: at 08:30 a row set for 08:30 has had its turn and is looked for from
  // tomorrow on.
  const LocalDate from = rule.minute > MinuteOfDay(after) ? today : today.NextDay();
  LocalDate day;
  if (!FirstDueDay(rule, from, day)) return -1;
  return StampOf(day, rule.minute);
}

wxString FormatStamp(MinuteStamp stamp) {
  if (stamp < 0) return wxString();
  const LocalDate d = DateOfStamp(stamp);
  const int minute = MinuteOfDay(stamp);
  return wxString::Format("%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, minute / 60, minute % 60);
}

ManagerModel::ManagerModel(std::string path) : m_path(std::move(path)) {}

bool ManagerModel::Load(MinuteStamp now) {
  m_rows.clear();
  m_texts.clear();
  int32_t number = 0;
  TableReader reader;
  bool read = reader.Open(m_path);
  m_openFailure = reader.OpenFailure();
  read =
      read && reader.Run("SELECT ID, DateType, TaskDate, TaskTime, Every FROM Task ORDER BY ID", nullptr,
                         [&](sqlite3_stmt* s) {
                           RuleFields r;
                           r.dateType = CellInt(s, 1);
                           r.every = CellInt(s, 4);
                           r.hasDate = ParseTaskDate(CellText(s, 2), r.date.year, r.date.month, r.date.day);
                           int hour, minute;
                           if (ParseTaskTime(CellText(s, 3), hour, minute)) r.minute = hour * 60 + minute;
                           const bool known = r.dateType >= 0 && r.dateType <= 4;
                           // The number is given to each row in scan order, whether or not it ever
                           // fires again. kLater marks a row whose next time the second pass has
                           // to fill in.
                           m_rows.push_back({CellInt(s, 0), ++number, known ? NextDueAfter(r, now) : kLater});
                           return true;
                         });
  // The later rules need their extras: read whole, they are few.
  bool later = false;
  for (const Row& row : m_rows) later = later || row.next == kLater;
  if (read && later) {
    TaskStore store(m_path);
    read = store.VisitLaterRules([&](const Reminder& r) {
      // The binary search relies on the scan's ORDER BY ID. The ID is compared again because the
      // store is read separately and may hold a row that the scan did not see.
      const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), r.row.id,
                                       [](const Row& row, int id) { return row.id < id; });
      if (at != m_rows.end() && at->id == r.row.id) at->next = NextDue(r, now).value_or(-1);
      return true;
    });
    if (!read) m_openFailure = store.OpenFailureMessage();
  }
  // A later-rule row that the second pass did not reach counts as never firing again, so the
  // marker does not leak out through NextAt.
  for (Row& row : m_rows)
    if (row.next == kLater) row.next = -1;
  if (!read) m_rows.clear();
  // The IDs found earlier may no longer fit the new rows, so the search is run again. If it fails,
  // its text is dropped and the whole list is shown.
  if (!m_search.empty() && !Search(m_search)) m_search.clear();
  Arrange();
  return read;
}

void ManagerModel::SetOrder(Order order) {
  m_order = order;
  Arrange();
}

bool ManagerModel::Search(const wxString& text) {
  m_search = text;
  m_matches.clear();
  m_searching = false;
  bool read = true;
  if (!text.empty()) {
    const std::string pattern = ContainsPattern(text);
    TableReader reader;
    read = reader.Open(m_path) &&
           reader.Run(
               "SELECT ID FROM Task WHERE TaskContent LIKE ?1 ESCAPE '\\' ORDER BY ID",
               [&](sqlite3_stmt* s) {
                 // SQLITE_STATIC makes SQLite use the buffer without copying it, so pattern must
                 // outlive the whole Run call.
                 return sqlite3_bind_text(s, 1, pattern.data(), static_cast<int>(pattern.size()),
                                          SQLITE_STATIC) == SQLITE_OK;
               },
               [&](sqlite3_stmt* s) {
                 m_matches.push_back(CellInt(s, 0));
                 return true;
               });
    m_searching = read;
    if (!read) m_matches.clear();
  }
  Arrange();
  return read;
}

// Rebuilds the view from nothing, so indexes a caller held before may now mean other rows. The
// binary search needs m_matches ascending, which the query's ORDER BY ID provides.
void ManagerModel::Arrange() {
  m_view.clear();
  m_view.reserve(m_searching ? m_matches.size() : m_rows.size());
  for (uint32_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].next != kRemoved &&
        (!m_searching || std::binary_search(m_matches.begin(), m_matches.end(), m_rows[i].id)))
      m_view.push_back(i);
  if (m_order == Order::NextDue) {
    // m_view is in ID order already; never-again rows go last in it.
    const auto key = [this](uint32_t i) {
      const MinuteStamp next = m_rows[i].next;
      return next < 0 ? INT64_MAX : next;
    };
    std::stable_sort(m_view.begin(), m_view.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  }
}

long ManagerModel::IndexOf(int id) const {
  for (size_t i = 0; i < m_view.size(); ++i)
    if (m_rows[m_view[i]].id == id) return static_cast<long>(i);
  return -1;
}

// The second lookup succeeds because ReadPage makes an entry for every row of the page, found in
// the file or not. The reference lasts only until the cache drops that entry, as Load, Remove or a
// later page read can do.
const Reminder& ManagerModel::RecordAt(size_t index) {
  const int id = IdAt(index);
  auto found = m_texts.find(id);
  if (found == m_texts.end()) {
    ReadPage(index);
    found = m_texts.find(id);
  }
  return found->second;
}

void ManagerModel::ReadPage(size_t index) {
  // A list scrolled far and wide keeps only a few pages.
  if (m_texts.size() > 8 * kPageRows) m_texts.clear();
  // Pages are aligned in the view, not by ID: index 130 reads rows 128 to 191, or fewer at the end
  // of the list.
  const size_t first = index - index % kPageRows;
  const size_t last = std::min(first + kPageRows, m_view.size());
  std::vector<int> ids;
  for (size_t i = first; i < last; ++i) {
    Reminder empty;
    empty.row.id = IdAt(i);
    // The placeholder goes in before the read, so a row that the file no longer has still gets an
    // entry carrying its ID.
    m_texts.emplace(empty.row.id, empty);
    ids.push_back(empty.row.id);
  }
  TaskStore(m_path).VisitIds(ids, [&](const Reminder& r) {
    m_texts[r.row.id] = r;
    return true;
  });
}

void ManagerModel::Remove(size_t index) {
  const uint32_t row = m_view[index];
  m_texts.erase(m_rows[row].id);
  m_view.erase(m_view.begin() + static_cast<long>(index));
  // m_rows keeps the row, marked, so that the view's indexes into it stay
  // valid; the next Load forgets it.
  m_rows[row].next = kRemoved;
  if (m_searching)
    m_matches.erase(std::remove(m_matches.begin(), m_matches.end(), m_rows[row].id), m_matches.end());
}

}  // namespace kivo
