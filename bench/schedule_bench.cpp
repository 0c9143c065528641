// The day-schedule load on a store of 100 000 reminders of all five rules.

#include "core/remind/due_groups.h"
#include "core/remind/task_store.h"
#include "tests/support/test_support.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kRows = 100000;

[[noreturn]] void Fail(const char* what, sqlite3* db) {
  std::fprintf(stderr, "schedule bench: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
  std::abort();
}

// Reminders of all five rules at random times; the first one through the
// store's own insert, which makes the table and its indexes as the clock
// does, the rest in one transaction.
std::string MakeStore() {
  static const kivo::test::TempDir dir;
  const std::string path = dir / "Task.dat";
  std::mt19937 rng(7);
  const auto row = [&](int i) {
    TaskRecord r;
    r.dateType = i % 5;
    char time[8], date[16];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(rng() % 24), static_cast<int>(rng() % 60));
    std::snprintf(date, sizeof date, "2024-%02d-%02d", static_cast<int>(rng() % 12 + 1),
                  static_cast<int>(rng() % 28 + 1));
    r.taskTime = time;
    r.taskDate = date;
    r.every = r.dateType == 1   ? static_cast<int>(rng() % 30 + 1)
              : r.dateType == 2 ? 1111100
              : r.dateType == 3 ? 15
                                : 0;
    r.taskContent = wxString::FromUTF8("提醒内容");
    return r;
  };
  {
    TaskStore store(path);
    if (!store.InsertTask(row(0))) Fail(store.LastError().c_str(), nullptr);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("open", db);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "INSERT INTO Task VALUES (NULL, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr) !=
          SQLITE_OK)
    Fail("prepare", db);
  for (int i = 1; i < kRows; ++i) {
    const TaskRecord r = row(i);
    sqlite3_bind_int(st, 1, r.dateType);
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
  sqlite3_exec(
      db, "SELECT count(*) FROM Task",
      [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = std::atoi(values[0]);
        return 0;
      },
      &count, nullptr);
  sqlite3_close(db);
  if (count != kRows) {
    std::fprintf(stderr, "schedule bench: %d rows instead of %d\n", count, kRows);
    std::abort();
  }
  return path;
}

void LoadSchedule(benchmark::State& state) {
  static const std::string path = MakeStore();
  std::tm tm{};
  tm.tm_year = 124;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_wday = 4;
  tm.tm_hour = static_cast<int>(state.range(0));
  // As the clock loads every minute: what fell due since the last minute,
  // and the next group ahead.
  const kivo::MinuteStamp now = kivo::StampOf(tm);
  for (auto _ : state) benchmark::DoNotOptimize(kivo::LoadDueBatch(path, now - 1, now));
}

}  // namespace

BENCHMARK(LoadSchedule)->Arg(0)->Arg(12)->Arg(23)->Unit(benchmark::kMillisecond);
