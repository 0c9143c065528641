// The day-schedule load on a store of 100 000 reminders of all five rules.

#include "core/remind/due_groups.h"
#include "core/remind/task_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// The stale file goes first, so the store holds exactly 100 000 rows however often the bench has
// run.
std::string MakeStore() {
  const std::string path = (std::filesystem::temp_directory_path() / "kivo-bench-Task.dat").string();
  std::filesystem::remove(path);
  {
    // The program's own class lays out the empty store, because the INSERT below needs the Task
    // table. The block ends this object before the raw connection opens.
    TaskStore create(path);
    std::vector<TaskRecord> none;
    create.SelectAllById(none);
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // One transaction holds all the inserts; without it each would be a commit of its own.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Task VALUES (NULL, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
  // A fixed seed gives the same rows from run to run, so timings can be compared.
  std::mt19937 rng(7);
  for (int i = 0; i < 100000; ++i) {
    const int rule = i % 5;
    char time[8], date[16];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(rng() % 24), static_cast<int>(rng() % 60));
    std::snprintf(date, sizeof date, "2024-%02d-%02d", static_cast<int>(rng() % 12 + 1),
                  static_cast<int>(rng() % 28 + 1));
    const int every = rule == 1 ? static_cast<int>(rng() % 30 + 1) : rule == 2 ? 1111100 : rule == 3 ? 15 : 0;
    sqlite3_bind_int(st, 1, rule);
    // SQLite copies the date and time, as their buffers last only one turn of the loop. The
    // literal below outlives the statement and needs no copy.
    sqlite3_bind_text(st, 2, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, time, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, every);
    sqlite3_bind_int(st, 5, 0);
    sqlite3_bind_text(st, 6, "提醒内容", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

void LoadSchedule(benchmark::State& state) {
  // Built on the first call and shared by the runs for all three hours, outside the timed loop.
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
