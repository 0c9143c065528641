// KivoClock started as a program, as a user starts it.

#include "tests/support/child_process.h"
#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

using namespace kivo::test;

namespace {

// Pixels of another colour are taken for the clock's, so the checks work only while the clock's
// picture hardly uses this one.
constexpr uint32_t kDesktop = 0x1060C0;

// Each test gets its own working folder and its own home. The lock file and the socket lie under
// that home, so clocks started within one test meet each other but not those of another test.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareWorkingFolder(work.path());
    std::filesystem::create_directories(home.path() + "/run");
    // Replaces the folder's rights with access for the owner alone, as is required of
    // XDG_RUNTIME_DIR.
    std::filesystem::permissions(home.path() + "/run", std::filesystem::perms::owner_all);
    probe.SetDesktopColour(kDesktop);
  }

  std::unique_ptr<ChildProcess> Start() {
    return std::make_unique<ChildProcess>(
        ProgramPath("KivoClock"), std::vector<std::string>{}, work.path(),
        std::vector<std::pair<std::string, std::string>>{{"HOME", home.path()},
                                                         {"XDG_RUNTIME_DIR", home.path() + "/run"}});
  }

  // Looks only at windows of the given process, so another running clock is not mistaken for it.
  // The wait also ends when the process does; the result is 0 then, as it is on a timeout.
  unsigned long WaitForClock(ChildProcess& p) {
    unsigned long found = 0;
    WaitFor([&] {
      for (unsigned long w : probe.WindowsOfPid(p.pid()))
        if (probe.Title(w) == "Kivo日历时钟") found = w;
      return found != 0 || !p.Running();
    });
    return found;
  }

  // Adds the newline that ends a request; the reply is returned with its own, hence "OK\n" in the
  // checks.
  std::string Answer(const std::string& line) {
    return ExchangeOverSocket(home.path() + "/run/KivoClock/clock.sock", line + "\n");
  }

  TempDir work;
  TempDir home;
  X11Probe probe;
};

}  // namespace

TEST_F(ProgramTest, QuitFromTheMenuAndComeBackAtTheSamePlace) {
  WriteFile(work / "KivoConfig.ini", "[位置]\nX=200\nY=150\n");
  auto clock = Start();
  const unsigned long w = WaitForClock(*clock);
  ASSERT_NE(w, 0u) << "no clock window";
  WaitFor([&] { return probe.PixelAt(200 + 160, 150 + 75) != kDesktop; });
  const Rect g = probe.Geometry(w);
  EXPECT_EQ(g.x, 200);
  EXPECT_EQ(g.y, 150);
  const auto pixels = probe.Grab(g);
  EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kDesktop; }),
            g.width * g.height / 2)
      << "the clock is not on screen";

  // Right-click the clock and choose the last item, "退出(&x)".
  probe.Click(g.x + g.width / 2, g.y + g.height / 2, 3);
  SleepMs(700);
  probe.PressKey("Up");
  probe.PressKey("Return");
  EXPECT_EQ(clock->Wait(8000), 0) << "the clock did not quit";
  const std::string ini = ReadFile(work / "KivoConfig.ini");
  EXPECT_NE(ini.find("X=200\nY=150"), std::string::npos) << ini;

  // Saved far off every screen, it comes onto the screen's nearest corner
  // rather than being lost.
  WriteFile(work / "KivoConfig.ini", "[位置]\nX=-5000\nY=9000\n");
  auto again = Start();
  const unsigned long w2 = WaitForClock(*again);
  ASSERT_NE(w2, 0u);
  WaitFor([&] { return probe.Geometry(w2).x == 0; }, 3000);
  EXPECT_EQ(probe.Geometry(w2).x, 0);
  EXPECT_EQ(probe.Geometry(w2).y, 800 - g.height);
}

// Users of Wayland sessions often set the toolkit's backend for every
// program; where the clock runs on X11 all the same (no layer surfaces, or
// no Wayland at all), that setting must not leave it without a display.
TEST_F(ProgramTest, StartsOnX11WhereTheToolkitIsToldWayland) {
  auto clock = std::make_unique<ChildProcess>(
      ProgramPath("KivoClock"), std::vector<std::string>{}, work.path(),
      std::vector<std::pair<std::string, std::string>>{
          {"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path() + "/run"}, {"GDK_BACKEND", "wayland"}});
  EXPECT_NE(WaitForClock(*clock), 0u) << "no clock window";
  EXPECT_TRUE(clock->Running());
}

TEST_F(ProgramTest, SecondStartIsTurnedAwayAndTheFirstKeepsRunning) {
  auto first = Start();
  ASSERT_NE(WaitForClock(*first), 0u);
  // The lock is per user: its name carries the login name.
  EXPECT_TRUE(std::filesystem::exists(home.path() + "/KivoClock-" + wxGetUserId().ToStdString()));
  auto second = Start();
  // The second start shows its message in a window of its own.
  unsigned long message = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (unsigned long w : probe.WindowsOfPid(second->pid())) message = w;
    return message != 0;
  })) << "no message from the second start";
  // A message box, titled with the program's name.
  EXPECT_EQ(probe.Title(message), "Kivo日历时钟");
  EXPECT_EQ(probe.Atoms(message, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
  SleepMs(300);
  const Rect box = probe.Geometry(message);
  probe.MoveMouse(box.x + box.width / 2,
                  box.y + box.height / 2);  // no window manager: focus follows the pointer
  probe.PressKey("Return");
  EXPECT_NE(second->Wait(8000), -1000) << "the second start did not end";
  EXPECT_TRUE(first->Running());
  EXPECT_EQ(Answer("1124 1127"), "OK\n");
}

TEST_F(ProgramTest, AKilledClockLeavesNothingThatBlocksTheNextStart) {
  auto first = Start();
  ASSERT_NE(WaitForClock(*first), 0u);
  // SIGKILL cannot be caught, so the clock gets no chance to remove its socket or release anything
  // itself.
  first->Kill(SIGKILL);
  first->Wait(5000);
  EXPECT_TRUE(std::filesystem::exists(home.path() + "/run/KivoClock/clock.sock"))
      << "no stale socket to test with";
  auto next = Start();
  EXPECT_NE(WaitForClock(*next), 0u) << "a killed clock blocked the next start";
  EXPECT_EQ(Answer("1124 1126"), "OK\n");
  // An unknown line is answered with an error and must not end the clock.
  EXPECT_EQ(Answer("hello"), "ERR\n");
  EXPECT_TRUE(next->Running());
}

TEST_F(ProgramTest, BadFilesNeverStopTheClockOrShowADialog) {
  const std::string huge(1 << 20, 'x');
  const struct {
    const char* name;
    std::string ini, skin, background;
  } cases[] = {
      {"malformed settings", "[位置\nX=\n=\n[[[界面]]\n主题", "", ""},
      {"huge settings", "[界面]\n主题=" + huge + "\n", "", ""},
      {"binary settings", std::string("\xFF\xFE\x00\xD8garbage\x00\x01", 13), "", ""},
      {"wrong skin root", "", "<?xml version=\"1.0\"?><ApplicationConfig><显示条目/></ApplicationConfig>",
       ""},
      {"huge element text", "",
       "<ApplictionConfig><背景图片>bg.png</背景图片><显示条目><T 显示=\"1\" 字号=\"30\">" + huge +
           "</T></显示条目></ApplictionConfig>",
       ""},
      {"absurd numbers", "[界面]\n缩放大小=1e308\n不透明度=99999\n",
       "<ApplictionConfig><背景图片>bg.png</背景图片><显示条目><T 显示=\"1\" 字号=\"2147483647\" "
       "X=\"-99999999\" "
       "对齐=\"1e300\">%H</T></显示条目></ApplictionConfig>",
       ""},
      {"invalid utf-8", "",
       "<ApplictionConfig><背景图片>bg.png</背景图片><区域代码>\xFF\xFE</区域代码><显示条目><\xC3 "
       "显示=\"1\">\xE6\x97%A\xFF</\xC3></显示条目></ApplictionConfig>",
       ""},
      {"not a png", "", "", "GIF89a not a picture"},
      {"missing theme", "[界面]\n主题=Nowhere\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    PrepareWorkingFolder(folder.path());
    if (!c.ini.empty()) WriteFile(folder / "KivoConfig.ini", c.ini);
    if (!c.skin.empty()) WriteFile(folder / "Skin/Default/ClockSkin.xml", c.skin);
    if (!c.background.empty()) WriteFile(folder / "Skin/Default/bg.png", c.background);
    ChildProcess clock(ProgramPath("KivoClock"), {}, folder.path(),
                       {{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path() + "/run"}});
    ASSERT_NE(WaitForClock(clock), 0u) << "the clock did not start";
    // A tick or two. Time only: several of these files leave nothing that
    // changes each second, so there is no redraw to wait for.
    SleepMs(1500);
    EXPECT_TRUE(clock.Running());
    EXPECT_EQ(probe.WindowsOfPid(clock.pid()).size(), 1u) << "a dialog popped up";
    clock.Kill(SIGKILL);
    clock.Wait(5000);
  }
}

namespace {

// Voluntary context switches of all of a process's threads: each time one
// went to sleep and was woken again.
long WakeUps(int pid) {
  long n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) n += std::stol(line.substr(24));
  }
  return n;
}

}  // namespace

TEST_F(ProgramTest, EachNewSecondShowsWithinTensOfMillisecondsOfTheTrueSecond) {
  auto clock = Start();
  const unsigned long window = WaitForClock(*clock);
  ASSERT_NE(window, 0u);
  SleepMs(1500);  // start-up is not the steady tick
  // How far past its whole second each second's first redraw came.
  std::vector<double> lags;
  long lastSecond = -1;
  for (double at : probe.RedrawTimes(window, 6000)) {
    const long second = static_cast<long>(at);
    if (std::exchange(lastSecond, second) == second) continue;
    lags.push_back((at - second) * 1000);
  }
  ASSERT_GE(lags.size(), 4u) << "the clock did not redraw each second";
  std::sort(lags.begin(), lags.end());
  // Generous for a loaded machine; a tick set late by most of a second fails.
  EXPECT_LT(lags[lags.size() / 2], 100.0) << "median lag in ms; the largest " << lags.back();
}

TEST_F(ProgramTest, AThemeWithoutSecondsWakesTheClockOnlyAtTheMinute) {
  const std::string skin = work / "Skin/Default/ClockSkin.xml";
  std::string xml = ReadFile(skin);
  const size_t at = xml.find("%H:%M:%S");
  ASSERT_NE(at, std::string::npos);
  WriteFile(skin, xml.replace(at, 8, "%H:%M"));
  auto clock = Start();
  ASSERT_NE(WaitForClock(*clock), 0u);
  SleepMs(2000);  // start-up and the first reminder load
  // Six seconds that hold no whole minute.
  const auto second = [] {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_sec;
  };
  ASSERT_TRUE(WaitFor([&] { return second() >= 1 && second() <= 50; }, 15000));
  const long before = WakeUps(clock->pid());
  SleepMs(6000);
  const long woken = WakeUps(clock->pid()) - before;
  // A tick each second would be six wake-ups at least.
  EXPECT_LE(woken, 2) << "wake-ups in six seconds";
  EXPECT_TRUE(clock->Running());
}
