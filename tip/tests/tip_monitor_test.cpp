// The pop-up and its editor on a desktop of two monitors side by side
// (Xorg's dummy video driver: the runner gives it two outputs of 1280x800):
// they come up on the monitor the clock says it is on, else on the pointer's.

#include "core/tip_handoff.h"
#include "platform/endpoint.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kivo::test;

namespace {

class TipMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* monitors = std::getenv("KIVO_TEST_MONITORS");
    if (!monitors || std::string(monitors) != "2") GTEST_SKIP() << "needs run-in-x11.sh --monitors=2";
    PrepareWorkingFolder(work.path());
    ASSERT_TRUE(endpoint.Start([](int) {}, [](std::function<void()> fn) { fn(); }));
  }

  // Where the pop-up comes up, started with the clock at `clock` ("" for a
  // clock that said nothing) and the pointer at (px, py); with the editor's
  // arguments, where the window of this title comes up.
  Rect PopUpAt(const std::string& clock, int px, int py, const std::vector<std::string>& args = {"Default"},
               const std::string& title = "您有一个提醒") {
    probe.MoveMouse(px, py);
    std::vector<std::pair<std::string, std::string>> env = {
        {"HOME", home.path()}, {"XDG_RUNTIME_DIR", runtime.path()}, {"SDL_AUDIODRIVER", "dummy"}};
    if (!clock.empty()) env.emplace_back(kivo::kTipPlaceVariable, clock);
    ChildProcess tip(ProgramPath("KivoTip"), args, work.path(), env);
    Rect g{};
    WaitFor([&] {
      for (unsigned long w : probe.WindowsOfPid(tip.pid()))
        if (probe.Title(w) == title && probe.IsMapped(w)) g = probe.Geometry(w);
      return g.width > 1 || !tip.Running();
    });
    SleepMs(300);  // placed once it has its size
    for (unsigned long w : probe.WindowsOfPid(tip.pid()))
      if (probe.Title(w) == title) g = probe.Geometry(w);
    tip.Kill(SIGTERM);
    tip.Wait(5000);
    return g;
  }

  TempDir work, home, runtime;
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  kivo::platform::ClockEndpoint endpoint;
  X11Probe probe;
};

}  // namespace

TEST_F(TipMonitorTest, ComesUpOnTheClocksMonitorElseOnThePointers) {
  const struct {
    const char* name;
    std::string clock;
    int px, py;
    int monitorX;  // left edge of the monitor it must be centred on
  } cases[] = {
      {"clock on the right, pointer on the left", "1900,300", 100, 100, 1280},
      {"clock on the left, pointer on the right", "150,60", 2000, 500, 0},
      {"no word from the clock, pointer on the right", "", 2400, 700, 1280},
      {"no word from the clock, pointer on the left", "", 50, 700, 0},
      {"clock off every monitor", "9000,9000", 1500, 100, 1280},
      {"a place that does not read", "right", 1500, 100, 1280},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect g = PopUpAt(c.clock, c.px, c.py);
    ASSERT_GT(g.width, 1) << "no pop-up";
    EXPECT_NEAR(g.x + g.width / 2, c.monitorX + 640, 2);
    EXPECT_NEAR(g.y + g.height / 2, 400, 2);
  }
}

TEST_F(TipMonitorTest, TheEditorAndItsPreviewComeUpOnTheClocksMonitor) {
  const struct {
    const char* name;
    std::string clock;
    int px, py;
    int monitorX;
  } cases[] = {
      {"clock on the right, pointer on the left", "1900,300", 100, 100, 1280},
      {"clock on the left, pointer on the right", "150,60", 2000, 500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* title : {"提示窗口选项", "您有一个提醒"}) {
      SCOPED_TRACE(title);
      const Rect g = PopUpAt(c.clock, c.px, c.py, {"Default", "/Option"}, title);
      ASSERT_GT(g.width, 1) << "no window";
      EXPECT_GE(g.x, c.monitorX);
      EXPECT_LE(g.x + g.width, c.monitorX + 1280);
    }
  }
}
