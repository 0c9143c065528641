// The reminder manager and the calendar on files of 100 000 and 1 000 000
// reminders of all five rules: opening the manager (its list filled and
// shown), sorting and searching it, and opening the calendar on a month.

#include "bench/task_file.h"
#include "clock/calendar_window.h"
#include "clock/remind/remind_manager.h"
#include "clock/remind/reminder_host.h"
#include "core/remind/manager_model.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Mostly one-time reminders over sixteen years, as scripts and snoozes
// leave them, and a hundredth each of the repeating rules with their values
// spread out.
TaskRecord SpreadRow(int i, std::mt19937& rng) {
  TaskRecord r;
  const int kind = i % 100;
  r.dateType = kind < 4 ? kind + 1 : 0;
  char time[8], date[16];
  std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(rng() % 24), static_cast<int>(rng() % 60));
  const int year = 2020 + static_cast<int>(rng() % 16), month = static_cast<int>(rng() % 12 + 1);
  const int day = static_cast<int>(rng() % 28 + 1);
  if (r.dateType == 4)
    std::snprintf(date, sizeof date, "%d-%d-%d", year, month, day);
  else
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  r.taskTime = time;
  r.taskDate = date;
  static const int kWeekdayBits[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  r.every = r.dateType == 1   ? static_cast<int>(rng() % 364 + 2)
            : r.dateType == 2 ? kWeekdayBits[rng() % 7]
            : r.dateType == 3 ? static_cast<int>(rng() % 31 + 1)
                              : 0;
  r.taskContent = wxString::Format(wxString::FromUTF8("提醒内容 第%d条"), i);
  return r;
}

// The files are made in a folder of their own and read as "Task.dat" in
// the working folder, as the dialogs read it.
void UseFile(int rows) {
  static std::map<int, std::string> files;
  auto& path = files[rows];
  if (path.empty()) path = kivo::bench::MakeTaskFile("spread", rows, SpreadRow);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path() / std::to_string(rows);
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder / "Task.dat");
  std::filesystem::create_symlink(path, folder / "Task.dat");
  std::filesystem::current_path(folder);
}

class BenchHost : public ReminderHost {
 public:
  time_t Now() const override { return std::time(nullptr); }
  void ReloadReminders() override {}
};

// Resident memory now, in MB.
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void Settle() {
  for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
}

void OpenManager(benchmark::State& state) {
  UseFile(static_cast<int>(state.range(0)));
  BenchHost host;
  double grown = 0;
  for (auto _ : state) {
    const double before = ResidentMB();
    auto* manager = new KivoRemindManager(nullptr, host);
    manager->Show();
    Settle();
    benchmark::DoNotOptimize(manager->List()->GetItemCount());
    state.PauseTiming();
    grown = std::max(grown, ResidentMB() - before);
    if (manager->List()->GetItemCount() != state.range(0)) state.SkipWithError("rows missing from the list");
    manager->Destroy();
    Settle();
    state.ResumeTiming();
  }
  state.counters["rss_growth_MB"] = grown;
}

void SortManager(benchmark::State& state) {
  UseFile(static_cast<int>(state.range(0)));
  kivo::ManagerModel model;
  model.Load(kivo::StampOf(kivo::LocalDate{2027, 1, 1}, 10 * 60));
  for (auto _ : state) {
    model.SetOrder(kivo::ManagerModel::Order::NextDue);
    benchmark::DoNotOptimize(model.RecordAt(0));
    state.PauseTiming();
    model.SetOrder(kivo::ManagerModel::Order::ById);
    state.ResumeTiming();
  }
}

void SearchManager(benchmark::State& state) {
  UseFile(static_cast<int>(state.range(0)));
  kivo::ManagerModel model;
  model.Load(kivo::StampOf(kivo::LocalDate{2027, 1, 1}, 10 * 60));
  for (auto _ : state) {
    model.Search(wxString::FromUTF8("第12345条"));
    benchmark::DoNotOptimize(model.Size());
  }
}

// The month's marks and one day's list alone, as the window reads them.
void ReadMonth(benchmark::State& state) {
  UseFile(static_cast<int>(state.range(0)));
  const kivo::LocalDate first = kivo::FirstDayOfGrid(2027, 3, 1);
  size_t listed = 0;
  for (auto _ : state) {
    kivo::MonthReminders month;
    if (!kivo::ReadMonthReminders("Task.dat", first, 42, {2027, 3, 10}, month)) state.SkipWithError("unread");
    listed = month.day.size();
  }
  state.counters["day_rows"] = static_cast<double>(listed);
}

void OpenCalendar(benchmark::State& state) {
  UseFile(static_cast<int>(state.range(0)));
  BenchHost host;
  for (auto _ : state) {
    auto* window = new KivoCalendarWindow(nullptr, host);
    window->Show();
    Settle();
    benchmark::DoNotOptimize(window->DayReminders().size());
    state.PauseTiming();
    window->Destroy();
    Settle();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(OpenManager)->Arg(1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SortManager)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SearchManager)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadMonth)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenCalendar)->Arg(1)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
