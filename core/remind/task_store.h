#pragma once
// TaskStore: every statement the programs run against the reminder database
// "Task.dat". Each operation opens the file, runs its one statement and
// closes the file again, so the store can be used from any thread; only the
// error of the last operation is kept.
//
// Reads never write: they open the file read-only, and an absent file or one
// without the table reads as empty. Only adding a reminder makes what is
// missing, the file or, when the file has no table "Task", the table
//   Task(ID integer primary key, DateType integer, TaskDate text,
//        TaskTime text, Every integer, TaskType integer, TaskContent text)
// with its indexes on TaskTime; a table that is there is used as it is.
// A statement that meets the file locked by another connection waits up to
// kBusyTimeoutMs for it.
//
// Rows are read by column position 1..7 (a table with fewer columns is an
// error); a number is the leading decimal integer of the cell's text (0 when
// there is none) and a null cell reads as empty text. Every value written is
// a bound parameter, so quotes or SQL in a text are stored as they are.

#include "core/remind/task_record.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

struct sqlite3_stmt;

class TaskStore {
 public:
  static constexpr int kBusyTimeoutMs = 2000;

  explicit TaskStore(std::string path = "Task.dat");

  // Rows whose TaskTime is later than "HH:MM" as text, in TaskTime order.
  bool SelectDueAfter(int hour, int minute, std::vector<TaskRecord>& rows);
  // All rows in TaskTime order.
  bool SelectAllByTime(std::vector<TaskRecord>& rows);
  // All rows in ID order.
  bool SelectAllById(std::vector<TaskRecord>& rows);
  // The row with that ID; false (with an error text) when there is none.
  bool SelectById(int id, TaskRecord& row);
  // Adds the row; the database assigns the ID (one more than the largest),
  // which is returned through newId when given. record.id is not used.
  bool InsertTask(const TaskRecord& record, int* newId = nullptr);
  // Adds all the rows or, on failure, none (at most kMaxRowsPerInsert).
  static constexpr size_t kMaxRowsPerInsert = 5000;
  bool InsertTasks(const std::vector<TaskRecord>& records);
  // Replaces every column but ID of the row with that ID; false when there
  // is no such row.
  bool UpdateTask(int id, const TaskRecord& record);
  // Removes the row with that ID; removing an absent row succeeds.
  bool DeleteTask(int id);

  // Reading only as far as needed, for the schedule load: visit returns
  // false to stop early.
  using RowVisitor = std::function<bool(const TaskRecord&)>;
  // Rows whose TaskTime is a well-formed "HH:MM" later than after (an empty
  // text: all of them), in time order.
  bool VisitWellFormedAfter(const wxString& after, const RowVisitor& visit);
  // Rows whose TaskTime is not of the form "HH:MM" (such as "8:31"), in any
  // order: their text order is not their time order.
  bool VisitOddTimes(const RowVisitor& visit);

  // Each operation returns false on failure and leaves rows empty; then
  // LastError() tells why (SQLite's text) and OpenFailed() whether the file
  // itself could not be opened.
  const std::string& LastError() const { return m_error; }
  bool OpenFailed() const { return m_openFailed; }
  // "Could not open database: %s" after an open failure, empty otherwise.
  // The store shows nothing itself; the GUI thread shows this text.
  wxString OpenFailureMessage() const;

 private:
  // Binds the statement's parameters; false when a value cannot be bound.
  using Binder = std::function<bool(sqlite3_stmt*)>;

  bool Select(const char* sql, const Binder& bind, std::vector<TaskRecord>& rows);
  bool Visit(const char* sql, const Binder& bind, const RowVisitor& visit);
  bool Change(const char* sql, const Binder& bind, int* changes = nullptr, int* newId = nullptr);
  // addsRow: the file and its table are made when absent.
  bool Write(const char* sql, const Binder& bind, bool addsRow, int* changes, int* newId);
  bool Fail(std::string error, bool openFailed = false);

  std::string m_path;
  std::string m_error;
  bool m_openFailed = false;
};
