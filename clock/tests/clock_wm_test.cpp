// The clock under the window managers users run (the runner picks one):
// only the skin's pixels at the saved place, dragging, keeping above, hiding.

#include "clock/tests/clock_fixture.h"

#include "platform/layered_window.h"
#include "tests/support/skin_on_screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace kivo::test;

namespace {

void Drag(X11Probe& probe, int fromX, int fromY, int dx, int dy) {
  probe.MoveMouse(fromX, fromY);
  Pump(100);
  XTestFakeButtonEvent(probe.display(), 1, True, 0);
  XSync(probe.display(), False);
  Pump(200);
  for (int i = 1; i <= 10; ++i) {
    probe.MoveMouse(fromX + dx * i / 10, fromY + dy * i / 10);
    Pump(30);
  }
  XTestFakeButtonEvent(probe.display(), 1, False, 0);
  XSync(probe.display(), False);
  Pump(300);
}

// Top-left of the clock's client window on the screen.
wxPoint ScreenPos(X11Probe& probe, unsigned long w) {
  const Rect r = probe.Geometry(w);
  return {r.x, r.y};
}

bool Has(const std::vector<std::string>& v, const char* s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

std::string WmName() {
  const char* wm = std::getenv("KIVO_TEST_WM");
  return std::string(wm ? wm : "none") + (std::getenv("KIVO_TEST_COMPOSITED") ? "-composited" : "");
}

}  // namespace

// Exactly the picture, without any frame, where it belongs, also after a
// theme change and after hiding and showing; hiding keeps on-top,
// click-through and staying out of the task bar and the pager.
TEST_F(ClockFixture, ShowsOnlyTheSkinAtItsPlaceThroughThemesAndHiding) {
  for (const char* theme : {"Default", "Paper", "Lunar"}) {
    SCOPED_TRACE(theme);
    StartClock(std::string("[位置]\nX=300\nY=200\n[界面]\n主题=") + theme + "\n");
    const unsigned long w = ClockWindow();
    ASSERT_NE(w, 0u);
    const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
    const auto placed = [&](int x, int y) {
      const Rect g = probe.Geometry(w);
      return g.x == x && g.y == y && g.width == pic.Width() && g.height == pic.Height();
    };
    EXPECT_TRUE(PumpUntil([&] { return placed(300, 200); }, 3000))
        << probe.Geometry(w).x << "," << probe.Geometry(w).y << " " << probe.Geometry(w).width << "x"
        << probe.Geometry(w).height << " for a picture of " << pic.Width() << "x" << pic.Height();
    const Rect toplevel = probe.Geometry(probe.Toplevel(w));
    EXPECT_EQ(toplevel.width, pic.Width()) << "a frame around the clock";
    EXPECT_EQ(toplevel.height, pic.Height()) << "a frame around the clock";
    const auto motif = probe.Cardinals(w, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[2], 0) << "decorations asked for";
    const auto extents = probe.Cardinals(w, "_NET_FRAME_EXTENTS");
    for (long e : extents) EXPECT_EQ(e, 0) << "frame extents";
    Pump(200);
    EXPECT_EQ(FramePixels(probe, probe.Geometry(w), pic, kDesktop), "");
    SaveScreenshot(probe, probe.Geometry(w), "clock-" + std::string(theme) + "-" + WmName());
    if (std::string(theme) != "Default") {
      Command(ClockCommand::Exit);
      frame = nullptr;
      Pump(100);
      std::remove((work / "KivoConfig.ini").c_str());
      continue;
    }

    // Live to the other theme: the new size at the same place.
    KivoConfig paper = frame->Host().Settings();
    paper.m_theme = wxS("Paper");
    frame->Host().ChangeSettings(paper);
    frame->View().ApplyTheme();
    frame->View().Render();
    EXPECT_TRUE(PumpUntil([&] { return placed(300, 200); }, 3000)) << "after the theme change";
    Pump(200);
    EXPECT_EQ(FramePixels(probe, probe.Geometry(w), kivo::platform::LayeredPicture(frame), kDesktop), "");

    // On top and click-through, then hidden and shown again.
    Command(ClockCommand::Topmost);
    Command(ClockCommand::ClickThrough);
    ASSERT_TRUE(PumpUntil([&] { return Has(probe.NetWmState(w), "_NET_WM_STATE_ABOVE"); }, 3000));
    Command(ClockCommand::ShowClock);
    ASSERT_TRUE(PumpUntil([&] { return !probe.IsMapped(w); }, 3000));
    Command(ClockCommand::ShowClock);
    ASSERT_TRUE(PumpUntil([&] { return probe.IsMapped(w); }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return placed(300, 200); }, 3000))
        << "shown again at " << probe.Geometry(w).x << "," << probe.Geometry(w).y;
    const auto state = [&] { return probe.NetWmState(w); };
    EXPECT_TRUE(PumpUntil([&] { return Has(state(), "_NET_WM_STATE_ABOVE"); }, 3000)) << "on top lost";
    EXPECT_TRUE(Has(state(), "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(Has(state(), "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_EQ(probe.InputShapeRectangles(w), 0) << "click-through lost";
    Pump(200);
    EXPECT_EQ(FramePixels(probe, probe.Geometry(w), kivo::platform::LayeredPicture(frame), kDesktop), "");

    // Closing while hidden saves the place it had.
    Command(ClockCommand::ShowClock);
    Command(ClockCommand::Exit);
    frame = nullptr;
    Pump(100);
    EXPECT_NE(Ini().find("X=300\nY=200"), std::string::npos) << Ini();
    std::remove((work / "KivoConfig.ini").c_str());
  }
}

TEST_F(ClockFixture, DragsWithTheMouseUnlessPinned) {
  StartClock("[位置]\nX=100\nY=100\n");
  const unsigned long w = ClockWindow();
  ASSERT_NE(w, 0u);
  const wxPoint start = ScreenPos(probe, w);
  const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
  const int grabX = start.x + pic.Width() / 2, grabY = start.y + pic.Height() / 2;

  Drag(probe, grabX, grabY, 150, 80);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPos(probe, w) != start; }, 3000))
      << "the drag did not move the clock";
  const wxPoint moved = ScreenPos(probe, w);
  EXPECT_NEAR(moved.x - start.x, 150, 10);
  EXPECT_NEAR(moved.y - start.y, 80, 10);

  Command(ClockCommand::Fixed);
  Drag(probe, moved.x + pic.Width() / 2, moved.y + pic.Height() / 2, -120, -60);
  Pump(300);
  EXPECT_EQ(ScreenPos(probe, w), moved) << "a pinned clock moved";

  // Hiding and showing keeps the place the drag left it at, and the place
  // saved at closing is the window's own top-left corner.
  Command(ClockCommand::ShowClock);
  Command(ClockCommand::ShowClock);
  ASSERT_TRUE(PumpUntil([&] { return probe.IsMapped(w); }, 3000));
  EXPECT_TRUE(PumpUntil([&] { return ScreenPos(probe, w) == moved; }, 3000))
      << "shown again at " << ScreenPos(probe, w).x << "," << ScreenPos(probe, w).y;
  Command(ClockCommand::Exit);
  frame = nullptr;
  const std::string ini = Ini();
  EXPECT_NE(ini.find("X=" + std::to_string(moved.x) + "\nY=" + std::to_string(moved.y)), std::string::npos)
      << ini;
}

TEST_F(ClockFixture, AlwaysOnTopFollowsTheCommand) {
  StartClock();
  const unsigned long w = ClockWindow();
  const auto above = [&] {
    const auto state = probe.NetWmState(w);
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  EXPECT_FALSE(above());
  Command(ClockCommand::Topmost);
  EXPECT_TRUE(PumpUntil(above, 3000));
  Command(ClockCommand::Topmost);
  EXPECT_TRUE(PumpUntil([&] { return !above(); }, 3000));
}
