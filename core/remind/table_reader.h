#pragma once
// A read-only connection to "Task.dat" held for a run of statements, for the
// readers that go by columns rather than by whole rows (the manager's list,
// the calendar's month). Opened as the store's readers open: an absent file
// or one without table Task reads as no rows; nothing is ever written.

#include "core/remind/sqlite_handle.h"

#include <wx/string.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kivo {

class TableReader {
 public:
  // False when the file cannot be opened or read; OpenFailure() then says
  // why in the store's words when it could not be opened at all.
  bool Open(const std::string& path);
  // The file or its table is not there.
  bool Empty() const { return !m_db.get(); }
  const wxString& OpenFailure() const { return m_openFailure; }
  // Whether the file has an index of that name.
  bool HasIndex(const char* name);

  using Binder = std::function<bool(sqlite3_stmt*)>;
  // Calls row for each result until it returns false. Statements are
  // prepared once per text and kept while the reader lives.
  using RowReader = std::function<bool(sqlite3_stmt*)>;
  bool Run(const std::string& sql, const Binder& bind, const RowReader& row);

 private:
  SqliteDb m_db;
  std::map<std::string, SqliteStatement> m_statements;
  wxString m_openFailure;
};

// No such file in a folder that is there: a reader finds no rows (a file
// that cannot be there is left to fail as it opens).
bool AbsentInItsFolder(const std::string& path);

// A cell as text (empty for null), and as the store reads a number: the
// leading integer of its text.
std::string_view CellText(sqlite3_stmt* s, int column);
int CellInt(sqlite3_stmt* s, int column);

}  // namespace kivo
