// The clock's icon in a real desktop panel: the XFCE panel with its status
// tray (the runner starts it along the top edge under xfwm4). The user sees
// the icon, right-clicks it and chooses from the menu the panel draws.

#include "clock/tests/clock_fixture.h"
#include "clock/tests/tray_probe.h"
#include "tests/support/notification_server.h"
#include "tests/support/skin_on_screen.h"

using namespace kivo::test;

namespace {

// The smallest rectangle holding every pixel that differs between two grabs
// of the same area; empty when none does.
Rect Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Rect& area) {
  int left = area.width, right = -1, top = area.height, bottom = -1;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x)
      if (a[static_cast<size_t>(y) * area.width + x] != b[static_cast<size_t>(y) * area.width + x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return {area.x + left, area.y + top, right - left + 1, bottom - top + 1};
}

}  // namespace

TEST_F(ClockFixture, ThePanelShowsTheIconAndItsMenuSwitchesClickThrough) {
  NotificationServer notices;
  ASSERT_TRUE(notices.Ready());
  const Rect panel{0, 0, 1280, 32};
  const auto empty = probe.Grab(panel);
  StartClock("[位置]\nX=300\nY=200\n");
  Rect icon;
  ASSERT_TRUE(PumpUntil(
      [&] {
        icon = Changed(empty, probe.Grab(panel), panel);
        return icon.width >= 8 && icon.height >= 8;
      },
      10000))
      << "no icon in the panel";
  SaveScreenshot(probe, icon, "panel-icon");
  const unsigned long w = ClockWindow();

  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    probe.Click(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
    ASSERT_TRUE(PumpUntil([&] { return PopupMenuShown(probe); }, 5000)) << "no menu";
    Pump(300);
    if (on) SaveScreenshot(probe, {icon.x, icon.y, 300, 400}, "panel-menu");
    probe.PressKey("h");  // "有影无形(&h)"
    EXPECT_TRUE(PumpUntil([&] { return (frame->Host().Settings().m_clickThrough != 0) == on; }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return (probe.InputShapeRectangles(w) == 0) == on; }, 3000))
        << "the clock does not let clicks through as chosen";
    EXPECT_TRUE(PumpUntil([&] { return !PopupMenuShown(probe); }, 3000));
  }
}
