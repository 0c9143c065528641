// Dialogs beside the clock and a clock kept on the monitors, on a desktop of
// two monitors side by side: the first with a panel along its bottom.

#include "core/window_place.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kivo {
// Lives in kivo, not the unnamed namespace below, so that GoogleTest finds it by
// argument-dependent lookup and prints a failed point as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const ScreenPoint& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}
std::ostream& operator<<(std::ostream& os, const MonitorOffset& o) {
  // The plus signs are fixed text, so a negative distance prints as "+-50".
  return os << "monitor " << o.monitor << " +" << o.left << "+" << o.top;
}
}  // namespace kivo

namespace {

using kivo::ScreenPoint;
using kivo::ScreenRect;

// Rectangles are left, top, width, height, so the two monitors share the edge at x = 1280.
const ScreenRect kLeft{0, 0, 1280, 800}, kRight{1280, 0, 1280, 800};
const std::vector<ScreenRect> kMonitors = {kLeft, kRight};
// Same order as kMonitors. The first area ends at 768, leaving the panel the bottom 32 pixels.
const std::vector<ScreenRect> kWorkAreas = {{0, 0, 1280, 768}, kRight};

TEST(WindowPlaceTest, DialogsGoBesideTheirOwnerOnItsMonitor) {
  struct Row {
    const char* what;
    ScreenRect owner;
    int width, height;
    // Held per row so that the last one can pass no areas at all.
    std::vector<ScreenRect> areas;
    ScreenPoint expected;
  };
  // The expected corners include a gap of 8 pixels: 100 + 200 + 8 = 308 on the right, 1100 - 8 -
  // 400 = 692 on the left. Sliding up stops at 768 - 300 = 468. Without areas the result is plain
  // centring: 100 + (200 - 400) / 2 = 0.
  const Row rows[] = {
      {"right of it, level with its top", {100, 100, 200, 100}, 400, 300, kWorkAreas, {308, 100}},
      {"left where the right is too narrow", {1100, 100, 180, 100}, 400, 300, kWorkAreas, {692, 100}},
      {"on the second monitor, not the first", {2400, 50, 150, 100}, 400, 300, kWorkAreas, {1992, 50}},
      {"the monitor holding most of the owner", {1200, 300, 200, 100}, 400, 300, kWorkAreas, {1408, 300}},
      {"slid up above the panel", {100, 700, 200, 60}, 400, 300, kWorkAreas, {308, 468}},
      {"below an owner as wide as the monitor", {0, 300, 1280, 100}, 400, 300, kWorkAreas, {0, 408}},
      {"above when below is too low", {0, 500, 1280, 100}, 400, 300, kWorkAreas, {0, 192}},
      {"covering the least where nothing fits", {0, 0, 1280, 700}, 400, 300, kWorkAreas, {0, 468}},
      {"on the monitor nearest to an owner off all",
       {3000, 100, 200, 100},
       400,
       300,
       kWorkAreas,
       {2160, 100}},
      {"top-left inside when bigger than the monitor", {100, 100, 200, 100}, 2000, 900, kWorkAreas, {0, 0}},
      {"centred on the owner without monitors", {100, 100, 200, 100}, 400, 300, {}, {0, 0}},
  };
  for (const Row& row : rows) {
    // Names the row in a failure; EXPECT_EQ does not stop the loop, so the remaining rows still
    // run.
    SCOPED_TRACE(row.what);
    EXPECT_EQ(kivo::PlaceBeside(row.owner, row.width, row.height, row.areas), row.expected);
  }
}

// The quarter is inclusive: at x = 2510 the clock shows 50 x 100 = 5000 pixels and stays, at 2545
// only 1500 and moves to 2560 - 200 = 2360. A clock pulled back is fitted to the work area, hence
// y = 768 - 100 = 668 above the panel.
TEST(WindowPlaceTest, AWindowLeftNearlyOffEveryMonitorComesBackOntoTheNearest) {
  struct Row {
    const char* what;
    ScreenRect saved;
    ScreenPoint expected;
  };
  // The clock is 200 x 100: a quarter is 5000 pixels.
  const Row rows[] = {
      {"on the first monitor", {100, 100, 200, 100}, {100, 100}},
      {"on a third monitor that is gone", {3000, 100, 200, 100}, {2360, 100}},
      {"a sliver of 15 pixels", {2545, 100, 200, 100}, {2360, 100}},
      {"exactly a quarter on the second", {2510, 100, 200, 100}, {2510, 100}},
      {"across both monitors", {1200, 100, 200, 100}, {1200, 100}},
      {"less than a quarter on each of two", {1200, -80, 200, 100}, {1280, 0}},
      {"above the top", {100, -90, 200, 100}, {100, 0}},
      {"down in the panel", {100, 790, 200, 100}, {100, 668}},
      {"on a monitor left of the first that is gone", {-1000, 100, 200, 100}, {0, 100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(kivo::KeepOnMonitors(row.saved, kMonitors, kWorkAreas), row.expected);
  }
  SCOPED_TRACE("no monitors known");
  // With nothing to measure against, the saved corner comes back unchanged. The parentheses around
  // the expected point keep the macro from splitting it at its comma.
  EXPECT_EQ(kivo::KeepOnMonitors({3000, 100, 200, 100}, {}, {}), (ScreenPoint{3000, 100}));
}

// The saved corner as margins of a surface anchored to a monitor's top-left
// corner: the same X and Y wherever the monitors lie in the session.
TEST(WindowPlaceTest, ACornerIsAMonitorAndItsDistanceFromThatMonitorsCorner) {
  struct Row {
    const char* what;
    ScreenPoint corner;
    std::vector<ScreenRect> monitors;
    // Index into the row's monitors, then left and top. The distance is not clamped: it may be
    // negative or exceed the monitor's size, and index -1 goes with the unchanged corner.
    kivo::MonitorOffset expected;
  };
  // Negative origins are subtracted like others: -1000 + 1024 = 24 and -700 + 768 = 68.
  const std::vector<ScreenRect> aboveAndLeft = {{0, 0, 1280, 800}, {-1024, -768, 1024, 768}};
  const Row rows[] = {
      {"on the first monitor", {100, 60}, kMonitors, {0, 100, 60}},
      {"on the second monitor", {1500, 200}, kMonitors, {1, 220, 200}},
      {"on the first pixel of the second", {1280, 0}, kMonitors, {1, 0, 0}},
      {"on the last pixel of the first", {1279, 799}, kMonitors, {0, 1279, 799}},
      {"on a monitor above and left of the first", {-1000, -700}, aboveAndLeft, {1, 24, 68}},
      {"right of every monitor: the nearest", {2700, 100}, kMonitors, {1, 1420, 100}},
      {"above the first: the nearest", {300, -50}, kMonitors, {0, 300, -50}},
      {"no monitors known", {300, 40}, {}, {-1, 300, 40}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(kivo::OffsetOnMonitor(row.corner, row.monitors), row.expected);
  }
}

}  // namespace
