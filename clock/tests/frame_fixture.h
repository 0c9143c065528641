#pragma once
// The real clock window in a private working folder on the test display,
// reachable as g_clockFrame like in the program.

#include "clock/clock_frame.h"
#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

namespace kivo::test {

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override { PrepareWorkingFolder(work.path()); }
  void TearDown() override {
    if (frame) {
      g_clockFrame = nullptr;
      frame->Destroy();
    }
    Pump(100);
  }

  // Starts the clock with this settings file (none when empty).
  KivoClockFrame& StartClock(const std::string& ini = "") {
    if (!ini.empty()) WriteFile(work / "KivoConfig.ini", ini);
    frame = new KivoClockFrame(nullptr, wxID_ANY);
    g_clockFrame = frame;
    frame->Show(true);
    PumpUntil([&] { return !probe.FindWindows("Kivo日历时钟").empty(); });
    Pump(100);
    return *frame;
  }

  // Chooses a menu command as the menu does.
  void Command(wxMenuItem* item) {
    wxCommandEvent ev(wxEVT_MENU, item->GetId());
    frame->ProcessWindowEvent(ev);
    Pump(50);
  }

  std::string Ini() { return ReadFile(work / "KivoConfig.ini"); }

  TempDir work;
  TempDir runtime;
  ScopedCwd cwd{work.path()};
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  X11Probe probe;
  KivoClockFrame* frame = nullptr;
};

}  // namespace kivo::test
