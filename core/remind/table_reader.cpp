/*
 * Runs SQL on a reminder database that it opens read-only, handing result rows to callbacks. Open
 * must come first: it keeps the connection only if a table or view Task exists, and without a
 * connection Run succeeds with no rows. Prepared statements are cached by their SQL text and reset
 * around each use.
 */
#include "core/remind/table_reader.h"

#include "core/remind/task_store.h"
#include "core/text.h"
#include "core/translate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace kivo {

bool AbsentInItsFolder(const std::string& path) {
  struct stat st;
  // Any other stat error, such as a denied permission, doesn't count as absence.
  if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view CellText(sqlite3_stmt* s, int column) {
  // The text is fetched before its length, as a conversion may change the byte count. The view is
  // valid only until the statement moves on.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string_view(text, sqlite3_column_bytes(s, column)) : std::string_view();
}

int CellInt(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) == SQLITE_INTEGER)
    return static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(s, column), INT_MIN, INT_MAX));
  return ParseCInt(CellText(s, column));
}

bool TableReader::Open(const std::string& path) {
  m_statements.clear();
  m_db.reset();
  m_openFailure.clear();
  // Success without a connection, so Empty() is true.
  if (AbsentInItsFolder(path)) return true;
  SqliteDb db;
  if (sqlite3_open_v2(path.c_str(), db.replace(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    m_openFailure = wxString::Format(KivoTr("Could not open database: %s"),
                                     FromUtf8Lossy(db.get() ? sqlite3_errmsg(db.get()) : "out of memory"));
    return false;
  }
  sqlite3_busy_timeout(db.get(), TaskStore::kBusyTimeoutMs);
  SqliteStatement has;
  // SQLite opens files lazily, so a file that is no database fails only here, with OpenFailure()
  // left empty.
  if (sqlite3_prepare_v2(
          db.get(),
          "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name = 'Task' "
          "COLLATE NOCASE",
          -1, has.replace(), nullptr) != SQLITE_OK ||
      sqlite3_step(has.get()) != SQLITE_ROW)
    return false;
  if (sqlite3_column_int(has.get(), 0) > 0) m_db = std::move(db);
  return true;
}

bool TableReader::HasIndex(const char* name) {
  bool has = false;
  return Run(
             "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1",
             [name](sqlite3_stmt* s) {
               return sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC) == SQLITE_OK;
             },
             [&](sqlite3_stmt*) { return !(has = true); }) &&
         has;
}

bool TableReader::Run(const std::string& sql, const Binder& bind, const RowReader& row) {
  if (Empty()) return true;
  SqliteStatement& statement = m_statements[sql];
  if (!statement.get() &&
      sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, statement.replace(), nullptr) != SQLITE_OK)
    return false;
  sqlite3_stmt* s = statement.get();
  // A statement must be reset before it can be bound again. The row callback must therefore not
  // Run the same SQL text.
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (bind && !bind(s)) return false;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    if (!row(s)) {
      // Stopping early is success, not an error.
      rc = SQLITE_DONE;
      break;
    }
  // Ends the read, so no lock outlasts the call.
  sqlite3_reset(s);
  return rc == SQLITE_DONE;
}

}  // namespace kivo
