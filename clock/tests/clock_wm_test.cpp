// The clock under a window manager: dragging and keeping above.

#include "clock/tests/clock_fixture.h"

#include "platform/layered_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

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

}  // namespace

TEST_F(ClockFixture, DragsWithTheMouseUnlessPinned) {
  StartClock("[位置]\nX=100\nY=100\n");
  const unsigned long w = ClockWindow();
  ASSERT_NE(w, 0u);
  const wxPoint start = ScreenPos(probe, w);
  const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
  const int grabX = start.x + pic.Width() / 2, grabY = start.y + pic.Height() / 2;

  Drag(probe, grabX, grabY, 150, 80);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPos(probe, w) != start; }, 3000)) << "the drag did not move the clock";
  const wxPoint moved = ScreenPos(probe, w);
  EXPECT_NEAR(moved.x - start.x, 150, 10);
  EXPECT_NEAR(moved.y - start.y, 80, 10);

  Command(frame->ItemFixed());
  Drag(probe, moved.x + pic.Width() / 2, moved.y + pic.Height() / 2, -120, -60);
  Pump(300);
  EXPECT_EQ(ScreenPos(probe, w), moved) << "a pinned clock moved";

  // The position saved at closing is where the user left it (the window
  // manager's frame included, as it is placed again at the next start).
  const wxPoint framePos = frame->GetPosition();
  EXPECT_NEAR(framePos.x, moved.x, 2);
  Command(frame->ItemExit());
  frame = nullptr;
  const std::string ini = Ini();
  EXPECT_NE(ini.find("X=" + std::to_string(framePos.x) + "\nY=" + std::to_string(framePos.y)), std::string::npos)
      << ini;
}

TEST_F(ClockFixture, StaysAtItsPlaceWhenShownAndHiddenUnderAWindowManager) {
  StartClock("[位置]\nX=300\nY=200\n");
  const unsigned long w = ClockWindow();
  EXPECT_NEAR(probe.Geometry(w).x, 300, 2);
  EXPECT_NEAR(probe.Geometry(w).y, 200, 2);
  const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
  EXPECT_TRUE(PumpUntil([&] { return probe.Geometry(w).width == pic.Width(); }, 3000))
      << "the window manager's frame ate into the picture";
  EXPECT_EQ(probe.Geometry(w).height, pic.Height());
  Command(frame->ItemShowClock());
  Command(frame->ItemShowClock());
  ASSERT_TRUE(PumpUntil([&] { return probe.IsMapped(w); }));
  Pump(300);
  EXPECT_NEAR(probe.Geometry(w).x, 300, 2);
  EXPECT_NEAR(probe.Geometry(w).y, 200, 2);
}

TEST_F(ClockFixture, AlwaysOnTopFollowsTheCommand) {
  StartClock();
  const unsigned long w = ClockWindow();
  const auto above = [&] {
    const auto state = probe.NetWmState(w);
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  EXPECT_FALSE(above());
  Command(frame->ItemTopmost());
  EXPECT_TRUE(PumpUntil(above, 3000));
  Command(frame->ItemTopmost());
  EXPECT_TRUE(PumpUntil([&] { return !above(); }, 3000));
}
