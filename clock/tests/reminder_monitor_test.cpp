// A reminder fired by a clock that sits on the second of two monitors side
// by side (the runner's Xorg with the dummy video driver): its pop-up comes
// up there, whatever monitor the pointer is on.

#include "clock/tests/program_run.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace kivo::test;

TEST(ReminderMonitorTest, ThePopUpComesUpOnTheClocksMonitor) {
  const char* monitors = std::getenv("KIVO_TEST_MONITORS");
  if (!monitors || std::string(monitors) != "2") GTEST_SKIP() << "needs run-in-x11.sh --monitors=2";
  if (!std::filesystem::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
  ClockProgram clock;
  WriteFile(clock.work / "KivoConfig.ini", "[位置]\nX=2000\nY=100\n");
  clock.AddRows({Row(0, "2024-03-07", "14:00", 0, 0, wxS("开会"))});
  X11Probe probe;
  probe.MoveMouse(100, 100);  // on the first monitor
  auto running = clock.StartAt(ProgramPath("KivoClock"), "2024-03-07 13:59:57");
  Rect g{};
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto w = probe.FindWindows("您有一个提醒");
        if (!w.empty()) g = probe.Geometry(w.front());
        return g.width > 1;
      },
      20000))
      << "no pop-up";
  SleepMs(500);
  g = probe.Geometry(probe.FindWindows("您有一个提醒").front());
  EXPECT_NEAR(g.x + g.width / 2, 1280 + 640, 2) << "not centred on the clock's monitor";
  EXPECT_NEAR(g.y + g.height / 2, 400, 2);
}
