#pragma once
// A clock window in a private working folder, on the test display.

#include "clock/clock_frame.h"
#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

constexpr uint32_t kDesktop = 0x1060C0;  // a colour no theme uses

class ClockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareWorkingFolder(work.path());
    probe.SetDesktopColour(kDesktop);
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    Pump(50);
  }

  // Starts the clock with this settings file (none when empty).
  KivoClockFrame& StartClock(const std::string& ini = "") {
    if (!ini.empty()) WriteFile(work / "KivoConfig.ini", ini);
    frame = new KivoClockFrame(nullptr, wxID_ANY);
    frame->Show(true);
    PumpUntil([&] { return !probe.FindWindows("Kivo日历时钟").empty(); });
    Pump(100);
    return *frame;
  }

  unsigned long ClockWindow() {
    const auto w = probe.FindWindows("Kivo日历时钟");
    return w.empty() ? 0 : w.front();
  }

  void Command(wxMenuItem* item) {
    wxCommandEvent ev(wxEVT_MENU, item->GetId());
    frame->ProcessWindowEvent(ev);
    Pump(50);
  }
  // The command's item chosen from the clock's menu.
  void Command(ClockCommand command) { Command(frame->Menu().Item(command)); }

  std::string Ini() { return ReadFile(work / "KivoConfig.ini"); }

  TempDir work;
  TempDir runtime;
  ScopedCwd cwd{work.path()};
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  X11Probe probe;
  KivoClockFrame* frame = nullptr;
};

using FrameFixture = ClockFixture;

}  // namespace kivo::test
