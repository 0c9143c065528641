// The clock on two monitors side by side (the runner's Xorg with the dummy
// video driver, no window manager): a place saved on a monitor that is gone
// comes back onto the nearest, and the options dialog and the skin editor
// open beside the clock on its own monitor.

#include "clock/tests/options_fixture.h"

#include <cstdlib>
#include <string>

using namespace kivo::test;

namespace {

class MonitorFixture : public OptionsFixture {
 protected:
  void SetUp() override {
    const char* monitors = std::getenv("KIVO_TEST_MONITORS");
    if (!monitors || std::string(monitors) != "2") GTEST_SKIP() << "needs run-in-x11.sh --monitors=2";
    OptionsFixture::SetUp();
  }
};

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST_F(MonitorFixture, APlaceOffTheMonitorsComesBackOntoTheNearest) {
  struct Row {
    const char* what;
    int x, y;
    // The expected place; a negative x: the right edge of the second monitor.
    int expectedX, expectedY;
  };
  const Row rows[] = {
      {"on a third monitor, gone", 3000, 100, -1, 100},
      {"a sliver of 15 pixels on the second", 2545, 100, -1, 100},
      {"above the first", 200, -700, 200, 0},
      {"across both, a place kept", 1200, 300, 1200, 300},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StartClock("[位置]\nX=" + std::to_string(row.x) + "\nY=" + std::to_string(row.y) + "\n");
    const unsigned long w = ClockWindow();
    ASSERT_NE(w, 0u);
    const Rect g = probe.Geometry(w);
    const int x = row.expectedX < 0 ? 2560 - g.width : row.expectedX;
    EXPECT_TRUE(
        PumpUntil([&] { return probe.Geometry(w).x == x && probe.Geometry(w).y == row.expectedY; }, 3000))
        << "at " << probe.Geometry(w).x << "," << probe.Geometry(w).y;
    Command(ClockCommand::Exit);
    frame = nullptr;
    Pump(50);
  }
}

TEST_F(MonitorFixture, TheOptionsAndTheSkinEditorOpenBesideTheClockOnItsMonitor) {
  // Near the right edge of the second monitor: the dialogs go left of it.
  StartClock("[位置]\nX=2100\nY=300\n");
  const unsigned long w = ClockWindow();
  ASSERT_NE(w, 0u);
  const Rect clock = probe.Geometry(w);
  ASSERT_EQ(clock.x, 2100);
  const auto check = [&](wxTopLevelWindow& dialog) {
    SCOPED_TRACE(dialog.GetTitle().utf8_string());
    const auto found = probe.FindWindows(dialog.GetTitle().utf8_string());
    ASSERT_FALSE(found.empty());
    const Rect g = probe.Geometry(found.front());
    EXPECT_GE(g.x, 1280) << "not on the clock's monitor";
    EXPECT_LE(g.x + g.width, 2560);
    EXPECT_FALSE(Overlap(g, clock)) << "covers the clock: " << g.x << "," << g.y << " " << g.width << "x"
                                    << g.height;
    EXPECT_EQ(g.y, clock.y) << "not level with the clock";
  };
  bool editorOpened = false;
  WithOptions(nullptr, [&](KivoOption& options) {
    ASSERT_TRUE(PumpUntil([&] { return !probe.FindWindows("选项").empty(); }, 3000));
    Pump(100);
    check(options);
    editorOpened = DriveModal<ModifyClockSkin>(
        [&] { Click(Find<wxButton>(&options, "ID_BUTTON_MODIFYCLOCKSKIN")); },
        [&](ModifyClockSkin& editor) {
          ASSERT_TRUE(PumpUntil([&] { return !probe.FindWindows("修改时钟主题").empty(); }, 3000));
          Pump(100);
          check(editor);
        });
  });
  EXPECT_TRUE(editorOpened);
}
