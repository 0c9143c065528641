/*
 * Writes the benchmark database in two stages: TaskStore lays down the schema with row 0, then a
 * raw SQLite connection bulk-inserts the remaining rows through one prepared statement. Stored
 * rows are counted before the path is returned.
 */
#include "bench/task_file.h"

#include "core/remind/task_store.h"
#include "tests/support/test_support.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace kivo::bench {

namespace {

[[noreturn]] void Fail(const char* what, sqlite3* db) {
  std::fprintf(stderr, "bench file: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
  std::abort();
}

}  // namespace

std::string MakeTaskFile(const std::string& name, int rows, const RowMaker& row) {
  static const kivo::test::TempDir dir;
  const std::string path = dir / (name + "-" + std::to_string(rows) + ".dat");
  // The fixed seed repeats the same rows on each run, provided row is called in index order from
  // 0.
  std::mt19937 rng(7);
  {
    // The inner scope destroys the store before the raw connection opens the same file.
    TaskStore store(path);
    if (!store.InsertTask(row(0, rng))) Fail(store.LastError().c_str(), nullptr);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("open", db);
  sqlite3_stmt* st = nullptr;
  // The INSERT names no columns, so the bind order below must match the table's column order.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "INSERT INTO Task VALUES (NULL, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr) !=
          SQLITE_OK)
    Fail("prepare", db);
  for (int i = 1; i < rows; ++i) {
    const TaskRecord r = row(i, rng);
    sqlite3_bind_int(st, 1, r.dateType);
    // SQLITE_TRANSIENT makes SQLite copy the text, since the utf8_str() buffer may be gone before
    // the step.
    sqlite3_bind_text(st, 2, r.taskDate.utf8_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, r.taskTime.utf8_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, r.every);
    sqlite3_bind_int(st, 5, r.taskType);
    sqlite3_bind_text(st, 6, r.taskContent.utf8_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) Fail("insert", db);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) Fail("commit", db);
  int count = 0;
  // A failed query leaves count at 0, which the check below rejects; rows = 0 also aborts, as row
  // 0 was already inserted.
  sqlite3_exec(
      db, "SELECT count(*) FROM Task",
      [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = std::atoi(values[0]);
        return 0;
      },
      &count, nullptr);
  sqlite3_close(db);
  if (count != rows) {
    std::fprintf(stderr, "bench file: %d rows instead of %d\n", count, rows);
    std::abort();
  }
  return path;
}

}  // namespace kivo::bench
