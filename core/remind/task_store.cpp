#include "core/remind/task_store.h"

#include "core/remind/sqlite_handle.h"
#include "core/text.h"

namespace {

constexpr int kColumns = 7;

// Also run by readers: a new file must keep the first reminder written to it,
// and a delivered file without the index gets it. Failures are left to the
// statement that follows (a read-only file may well be readable).
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS Task(ID integer primary key, DateType integer, TaskDate text, "
    "TaskTime text, Every integer, TaskType integer, TaskContent text);"
    "CREATE INDEX IF NOT EXISTS TaskTimeIndex ON Task(TaskTime);"
    // Times not written "HH:MM" are rare; the schedule load finds them here
    // without reading the whole table.
    "CREATE INDEX IF NOT EXISTS TaskOddTimeIndex ON Task(TaskTime) "
    "WHERE NOT ifnull(TaskTime GLOB '[0-2][0-9]:[0-5][0-9]', 0);";

std::string_view CellText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (!text) return {};
  return std::string_view(text, sqlite3_column_bytes(s, column));
}

TaskRecord ReadRecord(sqlite3_stmt* s) {
  TaskRecord r;
  r.id = kivo::ParseCInt(CellText(s, 0));
  r.dateType = kivo::ParseCInt(CellText(s, 1));
  r.taskDate = kivo::FromUtf8Lossy(CellText(s, 2));
  r.taskTime = kivo::FromUtf8Lossy(CellText(s, 3));
  r.every = kivo::ParseCInt(CellText(s, 4));
  r.taskType = kivo::ParseCInt(CellText(s, 5));
  r.taskContent = kivo::FromUtf8Lossy(CellText(s, 6));
  return r;
}

bool BindText(sqlite3_stmt* s, int index, const wxString& text) {
  const std::string utf8 = text.utf8_string();
  return sqlite3_bind_text(s, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

// DateType, TaskDate, TaskTime, Every, TaskType, TaskContent as ?1..?6.
bool BindColumns(sqlite3_stmt* s, const TaskRecord& r) {
  return sqlite3_bind_int(s, 1, r.dateType) == SQLITE_OK && BindText(s, 2, r.taskDate) &&
         BindText(s, 3, r.taskTime) && sqlite3_bind_int(s, 4, r.every) == SQLITE_OK &&
         sqlite3_bind_int(s, 5, r.taskType) == SQLITE_OK && BindText(s, 6, r.taskContent);
}

// A connection with one prepared and bound statement; the statement is
// finalized before the connection closes.
struct Prepared {
  kivo::SqliteDb db;
  kivo::SqliteStatement statement;
  std::string error;
  bool openFailed = false;

  const char* DbError() const { return db.get() ? sqlite3_errmsg(db.get()) : "out of memory"; }

  bool Open(const std::string& path, const char* sql, const std::function<bool(sqlite3_stmt*)>& bind) {
    if (sqlite3_open_v2(path.c_str(), db.replace(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      openFailed = true;
      error = DbError();
      return false;
    }
    sqlite3_busy_timeout(db.get(), TaskStore::kBusyTimeoutMs);
    sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db.get(), sql, -1, statement.replace(), nullptr) != SQLITE_OK ||
        (bind && !bind(statement.get()))) {
      error = DbError();
      return false;
    }
    return true;
  }
};

}  // namespace

TaskStore::TaskStore(std::string path) : m_path(std::move(path)) {}

wxString TaskStore::OpenFailureMessage() const {
  if (!m_openFailed) return {};
  return wxString::Format("Could not open database: %s", kivo::FromUtf8Lossy(m_error));
}

bool TaskStore::Fail(std::string error, bool openFailed) {
  m_error = std::move(error);
  m_openFailed = openFailed;
  return false;
}

bool TaskStore::Select(const char* sql, const Binder& bind, std::vector<TaskRecord>& rows) {
  rows.clear();
  if (Visit(sql, bind, [&](const TaskRecord& r) {
        rows.push_back(r);
        return true;
      }))
    return true;
  rows.clear();
  return false;
}

bool TaskStore::Visit(const char* sql, const Binder& bind, const RowVisitor& visit) {
  Prepared p;
  if (!p.Open(m_path, sql, bind)) return Fail(p.error, p.openFailed);
  sqlite3_stmt* s = p.statement.get();
  if (sqlite3_column_count(s) < kColumns)
    return Fail("table Task has " + std::to_string(sqlite3_column_count(s)) + " columns, 7 expected");
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    if (!visit(ReadRecord(s))) {
      rc = SQLITE_DONE;
      break;
    }
  if (rc != SQLITE_DONE) return Fail(p.DbError());
  m_error.clear();
  m_openFailed = false;
  return true;
}

bool TaskStore::Change(const char* sql, const Binder& bind, int* changes, int* newId) {
  Prepared p;
  if (!p.Open(m_path, sql, bind)) return Fail(p.error, p.openFailed);
  if (sqlite3_step(p.statement.get()) != SQLITE_DONE) return Fail(p.DbError());
  if (changes) *changes = sqlite3_changes(p.db.get());
  if (newId) *newId = static_cast<int>(sqlite3_last_insert_rowid(p.db.get()));
  m_error.clear();
  m_openFailed = false;
  return true;
}

bool TaskStore::SelectDueAfter(int hour, int minute, std::vector<TaskRecord>& rows) {
  const wxString after = kivo::FormatTaskTime(hour, minute);
  return Select(
      "select * from Task Where TaskTime > ?1 order by TaskTime",
      [&](sqlite3_stmt* s) { return BindText(s, 1, after); }, rows);
}

namespace {
const char kWellFormedTime[] = "TaskTime GLOB '[0-2][0-9]:[0-5][0-9]'";
}

bool TaskStore::VisitWellFormedAfter(const wxString& after, const RowVisitor& visit) {
  static const std::string sql =
      std::string("select * from Task where ") + kWellFormedTime + " and TaskTime > ?1 order by TaskTime";
  return Visit(sql.c_str(), [&](sqlite3_stmt* s) { return BindText(s, 1, after); }, visit);
}

bool TaskStore::VisitOddTimes(const RowVisitor& visit) {
  static const std::string sql =
      std::string("select * from Task where not ifnull(") + kWellFormedTime + ", 0)";
  return Visit(sql.c_str(), nullptr, visit);
}

bool TaskStore::SelectAllByTime(std::vector<TaskRecord>& rows) {
  return Select("select * from Task order by TaskTime", nullptr, rows);
}

bool TaskStore::SelectAllById(std::vector<TaskRecord>& rows) {
  return Select("SELECT * FROM Task ORDER BY ID", nullptr, rows);
}

bool TaskStore::SelectById(int id, TaskRecord& row) {
  std::vector<TaskRecord> rows;
  if (!Select(
          "SELECT * FROM Task WHERE ID = ?1",
          [id](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, id) == SQLITE_OK; }, rows))
    return false;
  if (rows.empty()) return Fail("no reminder with ID " + std::to_string(id));
  row = rows.front();
  return true;
}

bool TaskStore::InsertTask(const TaskRecord& record, int* newId) {
  return Change(
      "INSERT INTO Task VALUES (NULL, ?1, ?2, ?3, ?4, ?5, ?6)",
      [&](sqlite3_stmt* s) { return BindColumns(s, record); }, nullptr, newId);
}

bool TaskStore::UpdateTask(int id, const TaskRecord& record) {
  int changes = 0;
  if (!Change(
          "UPDATE Task SET DateType = ?1, TaskDate = ?2, TaskTime = ?3, Every = ?4, TaskType = ?5, "
          "TaskContent = ?6 WHERE ID = ?7",
          [&](sqlite3_stmt* s) { return BindColumns(s, record) && sqlite3_bind_int(s, 7, id) == SQLITE_OK; },
          &changes))
    return false;
  if (changes == 0) return Fail("no reminder with ID " + std::to_string(id));
  return true;
}

bool TaskStore::DeleteTask(int id) {
  return Change("DELETE FROM Task WHERE ID = ?1",
                [id](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, id) == SQLITE_OK; });
}
