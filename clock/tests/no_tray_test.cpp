// KivoClock on a desktop without any tray: neither an XEmbed tray nor a
// status-notifier panel. A hidden or click-through clock would keep the user
// from its menu; a second start brings it back.

#include "platform/endpoint.h"
#include "tests/support/child_process.h"
#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
// After the test framework: Xlib defines names it uses.
#include "clock/tests/tray_probe.h"

#include <csignal>
#include <filesystem>
#include <memory>

using namespace kivo::test;

namespace {

class NoTrayProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareWorkingFolder(work.path());
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
  }

  std::unique_ptr<ChildProcess> Start() {
    return std::make_unique<ChildProcess>(ProgramPath("KivoClock"), std::vector<std::string>{}, work.path(),
                                          std::vector<std::pair<std::string, std::string>>{
                                              {"HOME", home.path()}, {"XDG_RUNTIME_DIR", runtime.path()}});
  }

  unsigned long ShownClockOf(ChildProcess& p) {
    for (unsigned long w : probe.WindowsOfPid(p.pid()))
      if (probe.Title(w) == "Kivo日历时钟" && probe.IsMapped(w)) return w;
    return 0;
  }

  std::string Ini() { return ReadFile(work / "KivoConfig.ini"); }

  TempDir work, home, runtime;
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  X11Probe probe;
};

}  // namespace

TEST_F(NoTrayProgramTest, SecondStartShowsTheClockAndTurnsClickThroughOff) {
  const struct {
    const char* name;
    const char* ini;
  } rows[] = {
      {"hidden and click-through", "[选项]\n有影无形=1\n显示时钟=0\n"},
      {"click-through only", "[选项]\n有影无形=1\n显示时钟=1\n"},
      {"hidden only", "[选项]\n有影无形=0\n显示时钟=0\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(work / "KivoConfig.ini", row.ini);
    auto first = Start();
    ASSERT_TRUE(WaitFor([&] { return kivo::platform::ClockIsRunning() || !first->Running(); }));
    ASSERT_TRUE(first->Running());
    SleepMs(300);
    {
      auto second = Start();
      EXPECT_TRUE(WaitFor([&] { return Ini().find("有影无形=0") != std::string::npos; })) << Ini();
      EXPECT_TRUE(WaitFor([&] { return Ini().find("显示时钟=1") != std::string::npos; })) << Ini();
      EXPECT_TRUE(WaitFor([&] { return ShownClockOf(*first) != 0; })) << "the clock stayed hidden";
      EXPECT_TRUE(second->Running()) << "the second start shows its message";
    }  // the message is left unanswered: ending the process closes it

    // The clock takes clicks again: a right click on it opens its menu.
    const unsigned long clock = ShownClockOf(*first);
    ASSERT_NE(clock, 0u);
    const Rect r = probe.Geometry(clock);
    bool menu = false;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
      probe.Click(r.x + r.width / 2, r.y + r.height / 2, 3);
      menu = WaitFor([&] { return PopupMenuShown(probe); }, 3000);
    }
    EXPECT_TRUE(menu) << "no menu from the clock";
    probe.PressKey("Escape");
    first->Kill(SIGTERM);
    first->Wait(5000);
  }
}
