#include "core/remind/task_store.h"

#include "core/remind/sqlite_handle.h"
#include "core/remind/table_reader.h"
#include "core/text.h"
#include "core/translate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

constexpr int kColumns = 7;

// Made only by a write that needs the table (adding a reminder) and only
// when the file has no table "Task": a reader never changes the file, and a
// table made by someone else is used as it is.
constexpr char kSchema[] =
    "CREATE TABLE Task(ID integer primary key, DateType integer, TaskDate text, "
    "TaskTime text, Every integer, TaskType integer, TaskContent text);"
    "CREATE INDEX TaskTimeIndex ON Task(TaskTime);"
    // Times not written "HH:MM" are rare; the schedule load finds them here
    // without reading the whole table.
    "CREATE INDEX TaskOddTimeIndex ON Task(TaskTime) "
    "WHERE NOT ifnull(TaskTime GLOB '[0-2][0-9]:[0-5][0-9]', 0);";
// The calendar finds the reminders of a month by rule here (month_view.h).
// A file this store made before it had the index gets it with its next
// added reminder; a table made by someone else stays as it is.
constexpr char kRuleIndex[] =
    "CREATE INDEX IF NOT EXISTS TaskRuleIndex ON Task(DateType, Every, TaskDate, TaskTime);";
constexpr char kOursBefore[] =
    "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'TaskTimeIndex' AND "
    "NOT EXISTS (SELECT 1 FROM sqlite_master WHERE name = 'TaskRuleIndex')";

// The side table of the rules that need more than the seven columns; made
// with the first such reminder, so that other files stay as they were.
constexpr char kRuleSchema[] =
    "CREATE TABLE TaskRule(ID integer primary key, Interval integer, StartDate text, EndDate text, "
    "Count integer, AdvanceMinutes integer, AtTime integer, LeapMonth integer, Nth integer);"
    "CREATE INDEX TaskRuleNoticeIndex ON TaskRule(ID) WHERE AdvanceMinutes > 0;";

// Every read gives the rule's columns first, then the row's: a table Task
// with more columns than seven still reads by position.
constexpr int kRuleColumns = 9;
constexpr char kRowColumns[] =
    "r.ID, r.Interval, r.StartDate, r.EndDate, r.Count, r.AdvanceMinutes, r.AtTime, r.LeapMonth, r.Nth, "
    "Task.*";
// What stands for TaskRule in a file without it: no rows.
constexpr char kNoRules[] =
    "(SELECT NULL AS ID, NULL AS Interval, NULL AS StartDate, NULL AS EndDate, NULL AS Count, "
    "NULL AS AdvanceMinutes, NULL AS AtTime, NULL AS LeapMonth, NULL AS Nth LIMIT 0)";

// "@ROW@" in a read: the columns of a reminder, and the tables they come
// from, with TaskRule as r.
std::string RowSql(const char* sql, bool hasRules) {
  std::string text = sql;
  const size_t at = text.find("@ROW@");
  if (at != std::string::npos)
    text.replace(at, 5,
                 std::string(kRowColumns) + " FROM Task LEFT JOIN " + (hasRules ? "TaskRule" : kNoRules) +
                     " r ON r.ID = Task.ID");
  return text;
}

// Names are compared as SQLite compares them, without regard to case.
bool TableExists(sqlite3* db, const char* name, bool& has) {
  kivo::SqliteStatement query;
  if (sqlite3_prepare_v2(db,
                         "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND "
                         "name = ?1 COLLATE NOCASE",
                         -1, query.replace(), nullptr) != SQLITE_OK ||
      sqlite3_bind_text(query.get(), 1, name, -1, SQLITE_STATIC) != SQLITE_OK ||
      sqlite3_step(query.get()) != SQLITE_ROW)
    return false;
  has = sqlite3_column_int(query.get(), 0) > 0;
  return true;
}

std::string_view CellText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (!text) return {};
  return std::string_view(text, sqlite3_column_bytes(s, column));
}

kivo::LocalDate CellDate(sqlite3_stmt* s, int column) {
  kivo::LocalDate d;
  if (!kivo::ParseTaskDate(CellText(s, column), d.year, d.month, d.day) || !d.IsValid()) return {};
  return d;
}

kivo::Reminder ReadReminder(sqlite3_stmt* s) {
  kivo::Reminder reminder;
  TaskRecord& r = reminder.row;
  const int c = kRuleColumns;
  r.id = kivo::ParseCInt(CellText(s, c));
  r.dateType = kivo::ParseCInt(CellText(s, c + 1));
  r.taskDate = kivo::FromUtf8Lossy(CellText(s, c + 2));
  r.taskTime = kivo::FromUtf8Lossy(CellText(s, c + 3));
  r.every = kivo::ParseCInt(CellText(s, c + 4));
  r.taskType = kivo::ParseCInt(CellText(s, c + 5));
  r.taskContent = kivo::FromUtf8Lossy(CellText(s, c + 6));
  // The five first rules have no extras, whatever a stray TaskRule row says.
  if (r.dateType <= static_cast<int>(DateType::Yearly) || sqlite3_column_type(s, 0) == SQLITE_NULL)
    return reminder;
  kivo::RuleExtras& x = reminder.extras;
  x.interval = std::max(kivo::ParseCInt(CellText(s, 1)), 1);
  x.startDate = CellDate(s, 2);
  x.endDate = CellDate(s, 3);
  x.count = std::max(kivo::ParseCInt(CellText(s, 4)), 0);
  x.advanceMinutes = std::max(kivo::ParseCInt(CellText(s, 5)), 0);
  x.atTime = sqlite3_column_type(s, 6) == SQLITE_NULL || kivo::ParseCInt(CellText(s, 6)) != 0;
  x.leapMonth = kivo::ParseCInt(CellText(s, 7)) != 0;
  x.nth = kivo::ParseCInt(CellText(s, 8));
  return reminder;
}

std::string DateText(const kivo::LocalDate& d) {
  if (!d.IsValid()) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

bool BindDate(sqlite3_stmt* s, int index, const kivo::LocalDate& d) {
  if (!d.IsValid()) return sqlite3_bind_null(s, index) == SQLITE_OK;
  const std::string text = DateText(d);
  return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

// One statement, stepped to its end.
bool Run(sqlite3* db, const char* sql, const std::function<bool(sqlite3_stmt*)>& bind) {
  kivo::SqliteStatement statement;
  return sqlite3_prepare_v2(db, sql, -1, statement.replace(), nullptr) == SQLITE_OK &&
         (!bind || bind(statement.get())) && sqlite3_step(statement.get()) == SQLITE_DONE;
}

// The TaskRule row of a reminder after its row was written: replaced, or
// removed when it has no extras; the table is made only when needed.
bool WriteRule(sqlite3* db, int id, const kivo::Reminder& reminder) {
  bool has = false;
  if (!TableExists(db, "TaskRule", has)) return false;
  const auto bindId = [id](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, id) == SQLITE_OK; };
  if (reminder.extras.IsDefault()) return !has || Run(db, "DELETE FROM TaskRule WHERE ID = ?1", bindId);
  if (!has && sqlite3_exec(db, kRuleSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  const kivo::RuleExtras& x = reminder.extras;
  return Run(db,
             "INSERT OR REPLACE INTO TaskRule(ID, Interval, StartDate, EndDate, Count, AdvanceMinutes, "
             "AtTime, LeapMonth, Nth) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
             [&](sqlite3_stmt* s) {
               return bindId(s) && sqlite3_bind_int(s, 2, x.interval) == SQLITE_OK &&
                      BindDate(s, 3, x.startDate) && BindDate(s, 4, x.endDate) &&
                      sqlite3_bind_int(s, 5, x.count) == SQLITE_OK &&
                      sqlite3_bind_int(s, 6, x.advanceMinutes) == SQLITE_OK &&
                      sqlite3_bind_int(s, 7, x.atTime) == SQLITE_OK &&
                      sqlite3_bind_int(s, 8, x.leapMonth) == SQLITE_OK &&
                      sqlite3_bind_int(s, 9, x.nth) == SQLITE_OK;
             });
}

bool BindText(sqlite3_stmt* s, int index, const wxString& text) {
  const std::string utf8 = text.utf8_string();
  return sqlite3_bind_text(s, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

// DateType, TaskDate, TaskTime, Every, TaskType, TaskContent as ?1..?6
// (after `first` parameters bound before them).
bool BindColumns(sqlite3_stmt* s, const TaskRecord& r, int first = 0) {
  return sqlite3_bind_int(s, first + 1, r.dateType) == SQLITE_OK && BindText(s, first + 2, r.taskDate) &&
         BindText(s, first + 3, r.taskTime) && sqlite3_bind_int(s, first + 4, r.every) == SQLITE_OK &&
         sqlite3_bind_int(s, first + 5, r.taskType) == SQLITE_OK && BindText(s, first + 6, r.taskContent);
}

enum class Access {
  Read,    // opened read-only
  Change,  // read-write; neither the file nor the table is made
  Add,     // read-write; file and table are made when absent
};

// A connection with one prepared and bound statement; the statement is
// finalized before the connection closes.
struct Prepared {
  kivo::SqliteDb db;
  kivo::SqliteStatement statement;
  std::string error;
  bool openFailed = false;
  // Neither file nor table is there: a read finds no rows, a change nothing
  // to change.
  bool noTable = false;

  const char* DbError() const { return db.get() ? sqlite3_errmsg(db.get()) : "out of memory"; }
  // A read-only connection cannot roll back what a program killed mid-write
  // left in the journal; a read-write one can, and the read is tried so.
  bool NeedsWriteAccess() const {
    return db.get() && (sqlite3_extended_errcode(db.get()) & 0xFF) == SQLITE_READONLY;
  }

  bool Fail() {
    error = DbError();
    return false;
  }

  // A file of this store from before the calendar's index.
  bool OursBefore() {
    kivo::SqliteStatement query;
    return sqlite3_prepare_v2(db.get(), kOursBefore, -1, query.replace(), nullptr) == SQLITE_OK &&
           sqlite3_step(query.get()) == SQLITE_ROW && sqlite3_column_int(query.get(), 0) > 0;
  }

  bool Open(const std::string& path, Access access, const char* sql,
            const std::function<bool(sqlite3_stmt*)>& bind) {
    if (access != Access::Add && kivo::AbsentInItsFolder(path)) {
      noTable = true;
      return true;
    }
    const int flags = access == Access::Read  ? SQLITE_OPEN_READONLY
                      : access == Access::Add ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                              : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path.c_str(), db.replace(), flags, nullptr) != SQLITE_OK) {
      openFailed = true;
      return Fail();
    }
    sqlite3_busy_timeout(db.get(), TaskStore::kBusyTimeoutMs);
    // A change and what goes with it (the table, when made; the row's
    // TaskRule row) are one transaction.
    if (access != Access::Read &&
        sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return Fail();
    bool has = false, hasRules = false;
    if (!TableExists(db.get(), "Task", has) || !TableExists(db.get(), "TaskRule", hasRules)) return Fail();
    if (!has) {
      if (access != Access::Add) {
        noTable = true;
        return true;
      }
      if (sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
          sqlite3_exec(db.get(), kRuleIndex, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail();
    } else if (access == Access::Add && OursBefore()) {
      if (sqlite3_exec(db.get(), kRuleIndex, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    }
    // A TaskRule of other columns, made by someone else, holds no extras of
    // ours: the rows are read without.
    if (hasRules && sqlite3_prepare_v2(db.get(), RowSql(sql, true).c_str(), -1, statement.replace(),
                                       nullptr) != SQLITE_OK)
      hasRules = false;
    if ((!hasRules && sqlite3_prepare_v2(db.get(), RowSql(sql, false).c_str(), -1, statement.replace(),
                                         nullptr) != SQLITE_OK) ||
        (bind && !bind(statement.get())))
      return Fail();
    return true;
  }

  // Ends the transaction of a change.
  bool Commit(Access access) {
    statement.reset();
    return access == Access::Read || sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

}  // namespace

TaskStore::TaskStore(std::string path) : m_path(std::move(path)) {}

wxString TaskStore::OpenFailureMessage() const {
  if (!m_openFailed) return {};
  return wxString::Format(KivoTr("Could not open database: %s"), kivo::FromUtf8Lossy(m_error));
}

bool TaskStore::Fail(std::string error, bool openFailed) {
  m_error = std::move(error);
  m_openFailed = openFailed;
  return false;
}

bool TaskStore::Select(const char* sql, const Binder& bind, std::vector<TaskRecord>& rows) {
  rows.clear();
  if (Visit(sql, bind, [&](const kivo::Reminder& r) {
        rows.push_back(r.row);
        return true;
      }))
    return true;
  rows.clear();
  return false;
}

bool TaskStore::Visit(const char* sql, const Binder& bind, const RowVisitor& visit) {
  bool visited = false;
  for (Access access : {Access::Read, Access::Change}) {
    Prepared p;
    if (!p.Open(m_path, access, sql, bind)) {
      if (access == Access::Read && p.NeedsWriteAccess()) continue;
      return Fail(p.error, p.openFailed);
    }
    if (!p.noTable) {
      sqlite3_stmt* s = p.statement.get();
      if (sqlite3_column_count(s) < kRuleColumns + kColumns)
        return Fail("table Task has " + std::to_string(sqlite3_column_count(s) - kRuleColumns) +
                    " columns, 7 expected");
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        visited = true;
        if (!visit(ReadReminder(s))) {
          rc = SQLITE_DONE;
          break;
        }
      }
      if (rc != SQLITE_DONE) {
        if (access == Access::Read && !visited && p.NeedsWriteAccess()) continue;
        return Fail(p.DbError());
      }
    }
    m_error.clear();
    m_openFailed = false;
    return true;
  }
  return Fail("the reminder file cannot be read");
}

bool TaskStore::Change(const char* sql, const Binder& bind, int* changes, int* newId, const Also& also) {
  return Write(sql, bind, false, changes, newId, also);
}

bool TaskStore::Write(const char* sql, const Binder& bind, bool addsRow, int* changes, int* newId,
                      const Also& also) {
  const Access access = addsRow ? Access::Add : Access::Change;
  Prepared p;
  if (!p.Open(m_path, access, sql, bind)) return Fail(p.error, p.openFailed);
  if (changes) *changes = 0;
  if (!p.noTable) {
    if (sqlite3_step(p.statement.get()) != SQLITE_DONE) return Fail(p.DbError());
    const int changed = sqlite3_changes(p.db.get());
    const int id = static_cast<int>(sqlite3_last_insert_rowid(p.db.get()));
    if (changes) *changes = changed;
    if (newId) *newId = id;
    p.statement.reset();
    if (also && changed > 0 && !also(p.db.get(), id)) return Fail(p.DbError());
    if (!p.Commit(access)) return Fail(p.DbError());
  }
  m_error.clear();
  m_openFailed = false;
  return true;
}

bool TaskStore::SelectDueAfter(int hour, int minute, std::vector<TaskRecord>& rows) {
  const wxString after = kivo::FormatTaskTime(hour, minute);
  return Select(
      "select @ROW@ Where TaskTime > ?1 order by TaskTime",
      [&](sqlite3_stmt* s) { return BindText(s, 1, after); }, rows);
}

namespace {
const char kWellFormedTime[] = "TaskTime GLOB '[0-2][0-9]:[0-5][0-9]'";
}

bool TaskStore::VisitWellFormedAfter(const wxString& after, const RowVisitor& visit) {
  static const std::string sql =
      std::string("select @ROW@ where ") + kWellFormedTime + " and TaskTime > ?1 order by TaskTime";
  return Visit(
      sql.c_str(), [&](sqlite3_stmt* s) { return BindText(s, 1, after); }, visit);
}

bool TaskStore::VisitOddTimes(const RowVisitor& visit) {
  static const std::string sql = std::string("select @ROW@ where not ifnull(") + kWellFormedTime + ", 0)";
  return Visit(sql.c_str(), nullptr, visit);
}

bool TaskStore::VisitWithNotice(const RowVisitor& visit) {
  return Visit("select @ROW@ where r.AdvanceMinutes > 0 and Task.DateType > 4", nullptr, visit);
}

bool TaskStore::VisitById(int afterId, const RowVisitor& visit) {
  return Visit(
      "select @ROW@ where Task.ID > ?1 order by Task.ID",
      [afterId](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, afterId) == SQLITE_OK; }, visit);
}

bool TaskStore::VisitIds(const std::vector<int>& ids, const RowVisitor& visit) {
  for (size_t first = 0; first < ids.size(); first += kMaxRowsPerInsert) {
    const size_t last = std::min(first + kMaxRowsPerInsert, ids.size());
    std::string sql = "select @ROW@ where Task.ID in (";
    for (size_t i = first; i < last; ++i) sql += i == first ? "?" : ", ?";
    bool more = true;
    if (!Visit((sql + ")").c_str(),
               [&](sqlite3_stmt* s) {
                 for (size_t i = first; i < last; ++i)
                   if (sqlite3_bind_int(s, static_cast<int>(i - first + 1), ids[i]) != SQLITE_OK)
                     return false;
                 return true;
               },
               [&](const kivo::Reminder& r) { return more = visit(r); }))
      return false;
    if (!more) break;
  }
  return true;
}

bool TaskStore::VisitLaterRules(const RowVisitor& visit) {
  // Two ranges of the rule index, not a scan of the table.
  return Visit("select @ROW@ where Task.DateType > 4 or Task.DateType < 0", nullptr, visit);
}

bool TaskStore::SelectReminders(std::vector<kivo::Reminder>& reminders) {
  reminders.clear();
  if (VisitById(INT_MIN, [&](const kivo::Reminder& r) {
        reminders.push_back(r);
        return true;
      }))
    return true;
  reminders.clear();
  return false;
}

bool TaskStore::SelectReminderById(int id, kivo::Reminder& reminder) {
  bool found = false;
  if (!Visit(
          "select @ROW@ where Task.ID = ?1",
          [id](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, id) == SQLITE_OK; },
          [&](const kivo::Reminder& r) {
            reminder = r;
            found = true;
            return false;
          }))
    return false;
  return found || Fail("no reminder with ID " + std::to_string(id));
}

bool TaskStore::InsertReminder(const kivo::Reminder& reminder, int* newId) {
  const kivo::Reminder stored = kivo::Normalized(reminder);
  return Write(
      "INSERT INTO Task VALUES (NULL, ?1, ?2, ?3, ?4, ?5, ?6)",
      [&](sqlite3_stmt* s) { return BindColumns(s, stored.row); }, true, nullptr, newId,
      [&](sqlite3* db, int id) { return stored.extras.IsDefault() || WriteRule(db, id, stored); });
}

bool TaskStore::UpdateReminder(int id, const kivo::Reminder& reminder) {
  const kivo::Reminder stored = kivo::Normalized(reminder);
  return Update(id, stored.row, [&](sqlite3* db, int) { return WriteRule(db, id, stored); });
}

bool TaskStore::SelectAllByTime(std::vector<TaskRecord>& rows) {
  return Select("select @ROW@ order by TaskTime", nullptr, rows);
}

bool TaskStore::SelectAllById(std::vector<TaskRecord>& rows) {
  return Select("SELECT @ROW@ ORDER BY Task.ID", nullptr, rows);
}

bool TaskStore::SelectById(int id, TaskRecord& row) {
  std::vector<TaskRecord> rows;
  if (!Select(
          "SELECT @ROW@ WHERE Task.ID = ?1",
          [id](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, id) == SQLITE_OK; }, rows))
    return false;
  if (rows.empty()) return Fail("no reminder with ID " + std::to_string(id));
  row = rows.front();
  return true;
}

bool TaskStore::InsertTask(const TaskRecord& record, int* newId) {
  return Write(
      "INSERT INTO Task VALUES (NULL, ?1, ?2, ?3, ?4, ?5, ?6)",
      [&](sqlite3_stmt* s) { return BindColumns(s, record); }, true, nullptr, newId);
}

bool TaskStore::InsertTasks(const std::vector<TaskRecord>& records) {
  if (records.empty()) return true;
  if (records.size() > kMaxRowsPerInsert) return Fail("too many reminders at once");
  // One statement: all the rows are added or none.
  std::string sql = "INSERT INTO Task VALUES ";
  for (size_t i = 0; i < records.size(); ++i) {
    const int p = static_cast<int>(i) * 6;
    sql += (i ? ", " : "") + ("(NULL, ?" + std::to_string(p + 1));
    for (int c = 2; c <= 6; ++c) sql += ", ?" + std::to_string(p + c);
    sql += ")";
  }
  return Write(
      sql.c_str(),
      [&](sqlite3_stmt* s) {
        for (size_t i = 0; i < records.size(); ++i)
          if (!BindColumns(s, records[i], static_cast<int>(i) * 6)) return false;
        return true;
      },
      true, nullptr, nullptr);
}

bool TaskStore::UpdateTask(int id, const TaskRecord& record) {
  return Update(id, record, nullptr);
}

bool TaskStore::Update(int id, const TaskRecord& record, const Also& also) {
  int changes = 0;
  if (!Change(
          "UPDATE Task SET DateType = ?1, TaskDate = ?2, TaskTime = ?3, Every = ?4, TaskType = ?5, "
          "TaskContent = ?6 WHERE ID = ?7",
          [&](sqlite3_stmt* s) { return BindColumns(s, record) && sqlite3_bind_int(s, 7, id) == SQLITE_OK; },
          &changes, nullptr, also))
    return false;
  if (changes == 0) return Fail("no reminder with ID " + std::to_string(id));
  return true;
}

bool TaskStore::DeleteTask(int id) {
  const auto bindId = [id](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, id) == SQLITE_OK; };
  return Change("DELETE FROM Task WHERE ID = ?1", bindId, nullptr, nullptr, [&](sqlite3* db, int) {
    bool has = false;
    return TableExists(db, "TaskRule", has) &&
           (!has || Run(db, "DELETE FROM TaskRule WHERE ID = ?1", bindId));
  });
}
