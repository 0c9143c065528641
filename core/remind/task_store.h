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
//
// The side table TaskRule (see core/remind/reminder.h) is read with the rows
// where it is there (a file without it reads every reminder with no
// extras), made only when a reminder with extras is saved, written in the
// same transaction as its row and removed with it: a file without new rules
// is left as it was.

#include "core/remind/reminder.h"
#include "core/remind/task_record.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

struct sqlite3;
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

  // Reminders whole (row and extras). The TaskRecord calls above read and
  // change the seven columns only: UpdateTask leaves the extras as they are.
  bool SelectReminders(std::vector<kivo::Reminder>& reminders);  // in ID order
  bool SelectReminderById(int id, kivo::Reminder& reminder);
  // Stores Normalized(reminder): the row and, when it has extras, its
  // TaskRule row (the table made when absent), in one transaction.
  bool InsertReminder(const kivo::Reminder& reminder, int* newId = nullptr);
  // Replaces the row and its extras (a reminder without extras loses its
  // TaskRule row), in one transaction; false when there is no such row.
  bool UpdateReminder(int id, const kivo::Reminder& reminder);
  // DeleteTask removes the TaskRule row too.

  // Reading only as far as needed: visit returns false to stop early.
  using RowVisitor = std::function<bool(const kivo::Reminder&)>;
  // Reminders with ID greater than afterId, in ID order (for paging).
  bool VisitById(int afterId, const RowVisitor& visit);
  // The reminders of those IDs, in any order (a few thousand at a time).
  bool VisitIds(const std::vector<int>& ids, const RowVisitor& visit);
  // The reminders of rules after the first five (DateType outside 0..4), in
  // any order.
  bool VisitLaterRules(const RowVisitor& visit);
  // For the schedule load:
  // rows whose TaskTime is a well-formed "HH:MM" later than after (an empty
  // text: all of them), in time order;
  bool VisitWellFormedAfter(const wxString& after, const RowVisitor& visit);
  // rows whose TaskTime is not of the form "HH:MM" (such as "8:31"), in any
  // order: their text order is not their time order;
  bool VisitOddTimes(const RowVisitor& visit);
  // rows with advance notice, in any order: their notices are not in
  // TaskTime order.
  bool VisitWithNotice(const RowVisitor& visit);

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

  // What a write does besides its statement, in the same transaction, when
  // that changed a row (id: the row added); false fails the whole.
  using Also = std::function<bool(sqlite3*, int id)>;

  // "@ROW@" in sql: the columns of a reminder and their tables.
  bool Select(const char* sql, const Binder& bind, std::vector<TaskRecord>& rows);
  bool Visit(const char* sql, const Binder& bind, const RowVisitor& visit);
  bool Change(const char* sql, const Binder& bind, int* changes = nullptr, int* newId = nullptr,
              const Also& also = nullptr);
  // addsRow: the file and its table are made when absent.
  bool Write(const char* sql, const Binder& bind, bool addsRow, int* changes, int* newId,
             const Also& also = nullptr);
  bool Update(int id, const TaskRecord& record, const Also& also);
  bool Fail(std::string error, bool openFailed = false);

  std::string m_path;
  std::string m_error;
  bool m_openFailed = false;
};
