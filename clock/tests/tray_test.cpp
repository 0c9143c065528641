// The tray icon in a real XEmbed tray: clicks on it as a user makes them, the
// menu it opens, and the program ended from it.

#include "clock/tests/clock_fixture.h"
#include "clock/tests/tray_probe.h"
#include "tests/support/child_process.h"

#include <X11/Xlib.h>
#include <wx/taskbar.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace kivo::test;

namespace {

// Clicks the clock's embedded icon with the real pointer and watches what the clock does. In the
// fixture tests the clock runs on this thread, which has to keep pumping, while a MenuKeyboard
// types from a thread of its own once a menu appears. The marks are recorded at the moment the
// menu opens, since the command chosen next may change them. The last test runs the clock as a
// separate process and needs no pumping.
class TrayTest : public FrameFixture {
 protected:
  // Returns 0 when no icon turns up, which callers must check. ASSERT cannot be used here, as it
  // needs a function that returns void.
  unsigned long StartClockInTray(const std::string& ini = "") {
    EXPECT_TRUE(wxTaskBarIcon::IsAvailable()) << "no system tray on the test display";
    StartClock(ini);
    unsigned long icon = 0;
    PumpUntil([&] { return (icon = TrayIconOf(probe, ::getpid())) != 0; });
    return icon;
  }

  // Asks for the icon's place at every click and aims at its middle. Button 1 is the left one, 3
  // the right.
  void ClickIcon(unsigned long icon, int button) {
    const Rect r = probe.Geometry(icon);
    probe.Click(r.x + r.width / 2, r.y + r.height / 2, button);
  }

  // Check marks of the menu as it opens.
  struct Marks {
    bool fixed, clickThrough, topmost, showClock;
  };
  void RecordMarks() {
    frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
      marks = {frame->Menu().Item(ClockCommand::Fixed)->IsChecked(),
               frame->Menu().Item(ClockCommand::ClickThrough)->IsChecked(),
               frame->Menu().Item(ClockCommand::Topmost)->IsChecked(),
               frame->Menu().Item(ClockCommand::ShowClock)->IsChecked()};
      opened = true;
      // Passes the event on, so that recording the marks does not take it from other handlers.
      e.Skip();
    });
  }

  Marks marks{};
  bool opened = false;
};

}  // namespace

TEST_F(TrayTest, RightClickOpensTheMenuWithFreshMarksAndItsCommandsWork) {
  const unsigned long icon = StartClockInTray("[选项]\n有影无形=1\n");
  ASSERT_NE(icon, 0u) << "the icon is not in the tray";
  RecordMarks();
  // Changed behind the menu's back, as the options dialog does.
  KivoConfig changed = frame->Host().Settings();
  // Set straight in the settings, not through the menu, so the menu shows these values only if it
  // refreshes its marks on opening.
  changed.m_fixed = 1;
  changed.m_topmost = 0;
  frame->Host().ChangeSettings(changed);

  {
    // Created before the click, since the menu then holds this thread. The block ends its life
    // before the next menu is opened.
    MenuKeyboard user("h");  // 有影无形(&h)
    ClickIcon(icon, 3);
    PumpUntil([&] { return opened; }, 10000);
    ASSERT_TRUE(user.Finish()) << "no menu appeared";
  }
  PumpUntil([&] { return !PopupMenuShown(probe); });
  EXPECT_TRUE(marks.fixed);
  EXPECT_TRUE(marks.clickThrough);
  EXPECT_FALSE(marks.topmost);
  EXPECT_TRUE(marks.showClock);
  // The chosen command ran in the clock window.
  EXPECT_EQ(frame->Host().Settings().m_clickThrough, 0);
  // The mark was recorded as on and the command then switched it off; the new value has to reach
  // the ini text too.
  EXPECT_NE(Ini().find("有影无形=0"), std::string::npos) << Ini();

  // Hidden, the clock is reached through the tray only.
  Command(ClockCommand::ShowClock);
  ASSERT_TRUE(PumpUntil([&] { return probe.FindWindows("Kivo日历时钟").empty(); }));
  // Left true from the first menu, this would end the next wait before the second menu had opened.
  opened = false;
  {
    MenuKeyboard user("c");  // 显示时钟(&C)
    ClickIcon(icon, 3);
    PumpUntil([&] { return opened; }, 10000);
    ASSERT_TRUE(user.Finish()) << "no menu appeared";
  }
  EXPECT_FALSE(marks.showClock);
  // Still off from the command chosen in the first menu.
  EXPECT_FALSE(marks.clickThrough);
  EXPECT_TRUE(PumpUntil([&] { return !probe.FindWindows("Kivo日历时钟").empty(); }))
      << "the clock stayed hidden";
  EXPECT_EQ(frame->Host().Settings().m_showClock, 1);
}

TEST_F(TrayTest, LeftClickBringsTheClockForwardOrShowsAHiddenOneAndOpensNothing) {
  const unsigned long icon = StartClockInTray();
  ASSERT_NE(icon, 0u) << "the icon is not in the tray";
  const unsigned long clock = probe.FindWindows("Kivo日历时钟").front();

  // Another program's window over the clock.
  const CoverWindow cover(frame->GetPosition().x, frame->GetPosition().y);
  const unsigned long coverWindow = cover.window();
  ASSERT_NE(coverWindow, 0u);
  // Without this wait the clock might still be on top, and the click would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { return StackedAbove(probe, coverWindow, clock); }));

  {
    // That no menu came is known only when this time is up, so the wait is shorter than the
    // default 15 seconds. Finish then returns false.
    MenuKeyboard user("Escape", std::chrono::seconds(3));  // closes a menu that should not be there
    ClickIcon(icon, 1);
    EXPECT_TRUE(PumpUntil([&] { return StackedAbove(probe, clock, coverWindow); }))
        << "the clock stayed behind";
    EXPECT_FALSE(user.Finish()) << "a menu opened";
  }

  // A hidden clock comes back, as 显示时钟 brings it.
  Command(ClockCommand::ShowClock);
  ASSERT_TRUE(PumpUntil([&] { return probe.FindWindows("Kivo日历时钟").empty(); }));
  {
    MenuKeyboard user("Escape", std::chrono::seconds(3));
    ClickIcon(icon, 1);
    EXPECT_TRUE(PumpUntil([&] { return !probe.FindWindows("Kivo日历时钟").empty(); }))
        << "the hidden clock stayed hidden";
    EXPECT_FALSE(user.Finish()) << "a menu opened";
  }
  EXPECT_EQ(frame->Host().Settings().m_showClock, 1);
  EXPECT_NE(Ini().find("显示时钟=1"), std::string::npos) << Ini();
}

TEST(TrayProgram, ExitFromTheTrayMenuEndsTheProgram) {
  TempDir work, home, runtime;
  PrepareWorkingFolder(work.path());
  ChildProcess clock(ProgramPath("KivoClock"), {}, work.path(),
                     {{"HOME", home.path()}, {"XDG_RUNTIME_DIR", runtime.path()}});
  X11Probe probe;
  unsigned long icon = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Stops at the icon, at the deadline or when the program ends, so an early exit does not cost
  // the full 20 seconds.
  while (!icon && std::chrono::steady_clock::now() < end && clock.Running()) {
    icon = TrayIconOf(probe, clock.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(icon, 0u) << "the program's icon is not in the tray";
  {
    MenuKeyboard user("x");  // 退出(&x)
    const Rect r = probe.Geometry(icon);
    probe.Click(r.x + r.width / 2, r.y + r.height / 2, 3);
    ASSERT_TRUE(user.Finish()) << "no menu appeared";
  }
  // An exit code of 0 shows that the program ended by itself in an orderly way. The ini check
  // after it expects the clock's position to have been saved.
  EXPECT_EQ(clock.Wait(10000), 0);
  EXPECT_NE(ReadFile(work / "KivoConfig.ini").find("X="), std::string::npos);
  // The icon left the tray with the program.
  EXPECT_EQ(TrayIconOf(probe, clock.pid()), 0u);
}
