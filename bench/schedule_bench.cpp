// The day-schedule load on a store of 100 000 reminders of all five rules.

#include "bench/task_file.h"
#include "core/remind/due_groups.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kRows = 100000;

// Reminders of all five rules at random times.
std::string MakeStore() {
  return kivo::bench::MakeTaskFile("schedule", kRows, [](int i, std::mt19937& rng) {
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
  });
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
