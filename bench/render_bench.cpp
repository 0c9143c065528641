// One clock picture composed and pushed, per shipped theme and zoom.

#include "bench/alloc_count.h"
#include "clock/clock_frame.h"
#include "core/region.h"
#include "core/time_names.h"
#include "tests/support/test_support.h"
#include "ui/clock_picture.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <filesystem>

namespace {

// A private copy of the shipped data: a clock window writes its files there.
const kivo::test::TempDir& WorkingFolder() {
  static const auto* dir = [] {
    auto* d = new kivo::test::TempDir;
    kivo::test::PrepareWorkingFolder(d->path());
    return d;
  }();
  return *dir;
}

// A shipped theme's skin, its region applied as the clock does.
KivoSkin ThemeSkin(const char* theme) {
  std::filesystem::current_path(WorkingFolder().path());
  KivoSkin skin;
  skin.Load(theme);
  kivo::ApplyTimeLocale(skin.m_regionCode);
  return skin;
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

void Compose(benchmark::State& state, const char* theme) {
  const KivoSkin skin = ThemeSkin(theme);
  const kivo::Picture bg = kivo::Picture::LoadPng(kivo::BackgroundPath(theme, skin.m_backgroundName));
  const double zoom = state.range(0) / 100.0;
  std::tm tm = LocalNow();
  kivo::bench::AllocationCounter allocations(state);
  for (auto _ : state) {
    tm.tm_sec = (tm.tm_sec + 1) % 60;
    benchmark::DoNotOptimize(kivo::ComposeClock(skin, bg, zoom, tm));
  }
}

// What a tick composes: only the texts that changed are drawn again. A
// theme showing seconds ticks every second, one without every minute.
void ComposeTick(benchmark::State& state, const char* theme) {
  const KivoSkin skin = ThemeSkin(theme);
  const kivo::Picture bg = kivo::Picture::LoadPng(kivo::BackgroundPath(theme, skin.m_backgroundName));
  std::tm tm = LocalNow();
  const bool everySecond = kivo::TextsChangeWithinMinute(skin, tm);
  kivo::ClockComposer composer;
  kivo::bench::AllocationCounter allocations(state);
  for (auto _ : state) {
    if (everySecond)
      tm.tm_sec = (tm.tm_sec + 1) % 60;
    else
      tm.tm_min = (tm.tm_min + 1) % 60;
    benchmark::DoNotOptimize(composer.Update(skin, bg, 1.0, kivo::ClockTexts(skin, tm)));
  }
}

// The texts a tick makes: with the region's names (1), as the clock does, or
// with the C library's locale making them (0), as before the names came from
// ICU.
void TimeTexts(benchmark::State& state, const char* theme) {
  const KivoSkin skin = ThemeSkin(theme);
  const auto names = kivo::CurrentTimeNames();
  if (!state.range(0)) kivo::SetCurrentTimeNames(nullptr);
  std::tm tm = LocalNow();
  kivo::bench::AllocationCounter allocations(state);
  for (auto _ : state) {
    tm.tm_sec = (tm.tm_sec + 1) % 60;
    benchmark::DoNotOptimize(kivo::ClockTexts(skin, tm));
  }
  kivo::SetCurrentTimeNames(names);
}

// Composing and pushing to a real window, as the clock does on a tick.
void RenderOnWindow(benchmark::State& state) {
  std::filesystem::current_path(WorkingFolder().path());
  auto* frame = new KivoClockFrame(nullptr, wxID_ANY);
  frame->Show();
  for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
  kivo::bench::AllocationCounter allocations(state);
  for (auto _ : state) {
    std::tm shown = frame->View().LocalTime();
    shown.tm_sec = (shown.tm_sec + 1) % 60;
    frame->View().SetLocalTime(shown);
    frame->View().Render();
  }
  frame->Destroy();
  wxTheApp->Yield(true);
}

}  // namespace

BENCHMARK_CAPTURE(Compose, Default, "Default")->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Compose, Paper, "Paper")->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ComposeTick, Default, "Default")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ComposeTick, Paper, "Paper")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeTexts, Default, "Default")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderOnWindow)->Unit(benchmark::kMicrosecond);
