// KivoClock in a Wayland session, seen from outside as a user sees it: only
// the compositor's screen shots and its pointer, beside an ordinary window of
// another program (tests/support/click_target.cpp). Run by each session's
// runner (tests/run-in-<compositor>.sh) on two outputs side by side.

#include "clock/tests/program_run.h"
#include "core/picture.h"
#include "tests/support/compositor_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

constexpr int kHeight = 800;
constexpr uint32_t kTargetColour = 0x30A050;

// The colour at x,y (0 outside the picture, or without one).
uint32_t PixelAt(const kivo::Picture& p, int x, int y) {
  if (!p.IsOk() || x < 0 || y < 0 || x >= p.Width() || y >= p.Height()) return 0;
  return reinterpret_cast<const uint32_t*>(p.Data() + y * p.Stride())[x] & 0xFFFFFF;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

int Luma(uint32_t c) {
  return (299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF)) / 1000;
}

// Polls done() until it holds or the time is up, however long each look
// takes (a screen shot takes a good part of the poll).
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    SleepMs(20);
  }
  return done();
}

struct Place {
  int x = 0, y = 0;
  bool found = false;
};

// The default theme's background, as the clock shows it on screen: its
// face, nearly opaque (a few hundredths of what lies below show through),
// and around it what lies below, never as dark as the face here.
class ClockSkin {
 public:
  explicit ClockSkin(const std::string& file) {
    const kivo::Picture bg = kivo::Picture::LoadPng(file);
    width = bg.Width();
    height = bg.Height();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t alpha = bg.AlphaAt(x, y);
        const uint32_t colour = PixelAt(bg, x, y);
        if (alpha >= 240) {
          m_points.push_back({x, y, colour, true});
        } else if (alpha == 0) {
          m_points.push_back({x, y, 0, false});
        }
      }
    m_face = PixelAt(bg, width / 2, height / 2);
    // Spread over the picture, for a quick first look at a place.
    for (size_t i = 0; i < m_points.size(); i += m_points.size() / 16 + 1) m_probes.push_back(i);
  }

  // The share of the picture's pixels the shot shows with the clock's
  // top-left corner at x,y (the time and date drawn over the face take a
  // few).
  double ShownAt(const kivo::Picture& shot, int x, int y, size_t step = 1) const {
    size_t same = 0, seen = 0;
    for (size_t i = 0; i < m_points.size(); i += step, ++seen) same += Matches(shot, x, y, m_points[i]);
    return seen ? static_cast<double>(same) / seen : 0;
  }

  // Where the shot shows the clock, wherever that is.
  Place Find(const kivo::Picture& shot) const {
    Place best;
    if (!shot.IsOk() || m_probes.empty()) return best;
    const Point* first = nullptr;
    for (const Point& p : m_points)
      if (p.face && !first) first = &p;
    double bestScore = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) {
        if (!Near(PixelAt(shot, x, y), first->colour, 16)) continue;
        const int cx = x - first->x, cy = y - first->y;
        size_t misses = 0;
        for (size_t i : m_probes) misses += !Matches(shot, cx, cy, m_points[i]);
        if (misses > m_probes.size() / 4) continue;
        const double score = ShownAt(shot, cx, cy, 7);
        if (score > bestScore) {
          bestScore = score;
          best = {cx, cy, false};
        }
      }
    best.found = bestScore > 0.8 && ShownAt(shot, best.x, best.y) > 0.8;
    return best;
  }

  int width = 0, height = 0;

 private:
  struct Point {
    int x, y;
    uint32_t colour;
    bool face;
  };
  bool Matches(const kivo::Picture& shot, int x, int y, const Point& p) const {
    const int sx = x + p.x, sy = y + p.y;
    if (sx < 0 || sy < 0 || sx >= shot.Width() || sy >= shot.Height()) return false;
    const uint32_t seen = PixelAt(shot, sx, sy);
    if (p.face) return Near(seen, p.colour, 16);
    return !Near(seen, m_face, 40);
  }
  std::vector<Point> m_points;
  std::vector<size_t> m_probes;
  uint32_t m_face = 0;  // the middle of its dark face
};

std::string Describe(const Place& p) {
  if (!p.found) return "not on screen";
  return "at " + std::to_string(p.x) + "," + std::to_string(p.y);
}

class CompositorTest : public ::testing::Test, protected ClockProgram {
 protected:
  void SetUp() override {
    if (Compositor().empty()) GTEST_SKIP() << "needs a Wayland session's runner (tests/run-in-sway.sh, ...)";
    const char* monitors = std::getenv("KIVO_TEST_MONITORS");
    m_monitors = monitors && std::string(monitors) == "2" ? 2 : 1;
    m_width = 1280 * m_monitors;
    if (!std::getenv("KIVO_TEST_POINTER") || !*std::getenv("KIVO_TEST_POINTER"))
      GTEST_SKIP() << "the runner gives no pointer";
    // Out of every picture: the pointer's arrow hangs off the bottom-right.
    ParkPointer();
  }

  void TearDown() override {
    if (m_target) m_target->Kill(SIGTERM);
    if (m_clock && m_clock->Running()) m_clock->Kill(SIGKILL);
  }

  void ParkPointer() { ASSERT_TRUE(PointerMove(1279, kHeight - 1)); }

  kivo::Picture Shot() {
    kivo::Picture shot = CompositorShot();
    EXPECT_TRUE(shot.IsOk()) << "no screen shot";
    return shot;
  }

  // The clock started with these settings and on screen (its place, found
  // or not after a while).
  Place StartClock(const std::string& settings, const Environment& extra = {}) {
    WriteFile(work / "KivoConfig.ini", settings);
    m_clock = Start(ProgramPath("KivoClock"), extra);
    return WaitForClock();
  }

  Place WaitForClock(int timeoutMs = 15000) {
    Place place;
    WaitUntil(
        [&] {
          place = skin.Find(Shot());
          return place.found || !m_clock->Running();
        },
        timeoutMs);
    return place;
  }

  // The clock at x,y, or where it is instead.
  ::testing::AssertionResult ClockAt(int x, int y) {
    kivo::Picture shot;
    if (WaitUntil(
            [&] {
              shot = Shot();
              return skin.ShownAt(shot, x, y) > 0.8;
            },
            5000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the clock is " << Describe(skin.Find(shot)) << ", not at " << x << "," << y;
  }

  // Quits through the last item of its menu, which opens at the pointer
  // there: false (with a failure) where no menu came up at the pointer.
  bool QuitThroughTheMenuAt(int x, int y) {
    if (!PointerMove(x, y) || !PointerClick(3)) return false;
    // The part right of and below the arrow, which a menu opening at the
    // pointer covers whatever its theme's metrics.
    const auto lit = [&](const kivo::Picture& shot) {
      int light = 0, all = 0;
      for (int sy = y + 30; sy < y + 110 && sy < shot.Height(); sy += 2)
        for (int sx = x + 24; sx < x + 104 && sx < shot.Width(); sx += 2, ++all)
          light += Luma(PixelAt(shot, sx, sy)) > 180;
      return all && light > all * 6 / 10;
    };
    kivo::Picture shot;
    if (!WaitUntil(
            [&] {
              shot = Shot();
              return lit(shot);
            },
            5000)) {
      ADD_FAILURE() << "no menu at the pointer " << x << "," << y;
      return false;
    }
    // Its last item, 退出, just above the menu's bottom edge.
    int bottom = y + 30;
    while (bottom + 1 < shot.Height() && Luma(PixelAt(shot, x + 6, bottom + 1)) > 180) ++bottom;
    // A menu lets a click through only once it has been up a moment, as
    // after a person's look at it.
    SleepMs(700);
    return PointerMove(x + 40, (y + bottom) / 2) && PointerMove(x + 40, bottom - 12) && PointerClick(1);
  }

  // A window of another program over the whole of the first output, its
  // clicks and focus written to a log; true once it is on screen.
  bool StartTarget() {
    m_targetLog = home / "target.log";
    WriteFile(m_targetLog, "");
    m_target = std::make_unique<ChildProcess>(
        KIVO_CLICK_TARGET,
        std::vector<std::string>{m_targetLog, "1280x800", "30A050", "--maximized", "--title", "一个普通窗口"},
        home.path());
    if (!WaitUntil([&] { return TargetLog().find("ready\n") != std::string::npos; }, 10000)) return false;
    // Drawn, somewhere away from where the clocks here stand.
    return WaitUntil([&] { return PixelAt(Shot(), 1000, 650) == kTargetColour; }, 5000);
  }

  std::string TargetLog() const { return ReadFile(m_targetLog); }

  // The lines of the target's log that start with what.
  std::vector<std::string> TargetLines(const std::string& what) const {
    std::vector<std::string> lines;
    std::istringstream in(TargetLog());
    for (std::string line; std::getline(in, line);)
      if (line.rfind(what, 0) == 0) lines.push_back(line);
    return lines;
  }

  const ClockSkin skin{DataDir() + "/Skin/Default/bg.png"};
  std::unique_ptr<ChildProcess> m_clock, m_target;
  std::string m_targetLog;
  int m_monitors = 1, m_width = 1280;
};

}  // namespace

TEST_F(CompositorTest, TheClockComesUpWhereItsSettingsSay) {
  struct Row {
    const char* what;
    int x, y;
    int monitors;  // the outputs the place needs
  };
  const Row rows[] = {
      {"on the first output", 200, 150, 1},
      {"low on the first output", 900, 600, 1},
      {"on the second output", 1280 + 700, 300, 2},
  };
  bool leftOut = false;
  for (const Row& row : rows) {
    if (row.monitors > m_monitors) {
      leftOut = true;
      continue;
    }
    SCOPED_TRACE(row.what);
    const Place place =
        StartClock("[位置]\nX=" + std::to_string(row.x) + "\nY=" + std::to_string(row.y) + "\n");
    ASSERT_TRUE(place.found) << "the clock did not come up";
    EXPECT_TRUE(ClockAt(row.x, row.y));
    m_clock->Kill(SIGKILL);
    m_clock->Wait(5000);
  }
  if (leftOut) GTEST_SKIP() << "one output only: the place on a second output is not tried";
}

// 总在最前 on: above another program's window opened later; off: that
// window covers it, as it covers the desktop.
TEST_F(CompositorTest, KeepAboveDecidesWhetherAnotherWindowCoversTheClock) {
  for (const bool above : {true, false}) {
    SCOPED_TRACE(above ? "总在最前 on" : "总在最前 off");
    const Place place =
        StartClock(std::string("[位置]\nX=200\nY=150\n[选项]\n是否置顶=") + (above ? "1" : "0") + "\n");
    ASSERT_TRUE(place.found) << "the clock did not come up";
    ASSERT_TRUE(StartTarget()) << "the other window did not come up";
    const kivo::Picture shot = Shot();
    if (above) {
      EXPECT_GT(skin.ShownAt(shot, place.x, place.y), 0.8) << "the other window covers the clock";
    } else {
      // Waits for the window to be drawn over the clock's place.
      EXPECT_TRUE(WaitUntil(
          [&] {
            const kivo::Picture s = Shot();
            return PixelAt(s, place.x + skin.width / 2, place.y + skin.height / 2) == kTargetColour &&
                   skin.ShownAt(s, place.x, place.y) < 0.1;
          },
          5000))
          << "the clock stays above another program's window";
    }
    m_target->Kill(SIGTERM);
    m_target->Wait(5000);
    m_target = nullptr;
    m_clock->Kill(SIGKILL);
    m_clock->Wait(5000);
  }
}

// 有影无形: a click on the clock is the window's below it, and the keyboard
// focus stays there, also while the pointer passes over the clock.
TEST_F(CompositorTest, ClicksPassThroughTheClockAndTheFocusStaysBelow) {
  const Place place = StartClock("[位置]\nX=200\nY=150\n[选项]\n是否置顶=1\n有影无形=1\n");
  ASSERT_TRUE(place.found) << "the clock did not come up";
  ASSERT_TRUE(StartTarget()) << "the other window did not come up";
  ASSERT_GT(skin.ShownAt(Shot(), place.x, place.y), 0.8) << "the clock is not above the other window";
  ASSERT_TRUE(WaitUntil([&] { return !TargetLines("focus in").empty(); }, 5000))
      << "the window never had the focus";

  // A click beside the clock tells where the window's corner is.
  const int refX = 1000, refY = 650;
  ASSERT_TRUE(PointerMove(refX, refY) && PointerClick());
  ASSERT_TRUE(WaitUntil([&] { return TargetLines("press").size() == 1; })) << TargetLog();
  int bx = 0, by = 0, ox = 0, oy = 0;
  ASSERT_EQ(std::sscanf(TargetLines("press")[0].c_str(), "press %*d %d %d", &bx, &by), 2);
  ox = refX - bx;
  oy = refY - by;

  // On the clock's opaque face, between the time and the date.
  const int cx = place.x + 60, cy = place.y + skin.height / 2;
  ASSERT_TRUE(PointerMove(cx - 20, cy - 10) && PointerMove(cx, cy) && PointerClick());
  // Back on the window: whatever the click did has been done by then.
  ASSERT_TRUE(PointerMove(refX, refY) && PointerClick());
  const std::string atReference = "press 1 " + std::to_string(bx) + " " + std::to_string(by);
  WaitUntil(
      [&] {
        const auto lines = TargetLines("press");
        return lines.size() >= 2 && lines.back() == atReference;
      },
      5000);
  const std::vector<std::string> presses = TargetLines("press");
  const bool reached = presses.size() == 3 &&
                       presses[1] == "press 1 " + std::to_string(cx - ox) + " " + std::to_string(cy - oy);
  if (Compositor() == "gnome") {
    // mutter hands the clock (on XWayland there) every click on it whatever
    // its input shape, and the clock's menu says so (kivo_clock_gnome_tests):
    // should a click pass one day, the menu has to offer click-through again.
    EXPECT_FALSE(reached) << "the click passed the clock: offer click-through on GNOME";
    return;
  }
  EXPECT_TRUE(reached) << "the click on the clock at " << cx << "," << cy
                       << " did not reach the window below:\n"
                       << TargetLog();
  EXPECT_TRUE(TargetLines("focus out").empty()) << "the clock took the focus:\n" << TargetLog();
}

// Dragged, the clock stays where it was let go; its menu opens at the
// pointer; quit from there, it comes back where it was left.
TEST_F(CompositorTest, ADraggedClockStaysThereAcrossARestartAndItsMenuOpensAtThePointer) {
  const Place place = StartClock("[位置]\nX=200\nY=150\n");
  ASSERT_TRUE(place.found) << "the clock did not come up";
  // Up and right: room below for the menu wherever it started.
  const int dx = 240, dy = -100;
  const int px = place.x + 60, py = place.y + skin.height / 2;
  ASSERT_TRUE(PointerMove(px, py));
  SleepMs(200);
  ASSERT_TRUE(PointerPress());
  SleepMs(300);
  for (int step = 1; step <= 12; ++step) {
    ASSERT_TRUE(PointerMove(px + dx * step / 12, py + dy * step / 12));
    SleepMs(30);
  }
  SleepMs(200);
  ASSERT_TRUE(PointerRelease());
  ParkPointer();
  const ::testing::AssertionResult moved = ClockAt(place.x + dx, place.y + dy);
  EXPECT_TRUE(moved) << "after the drag";
  const Place dropped = moved ? Place{place.x + dx, place.y + dy, true} : skin.Find(Shot());
  ASSERT_TRUE(dropped.found) << "the clock is gone after the drag";

  ASSERT_TRUE(QuitThroughTheMenuAt(dropped.x + 40, dropped.y + 40));
  ParkPointer();
  EXPECT_EQ(m_clock->Wait(8000), 0) << "the clock did not quit from its menu";

  const Place again = StartClock(ReadFile(work / "KivoConfig.ini"));
  ASSERT_TRUE(again.found) << "the clock did not come up again";
  EXPECT_TRUE(ClockAt(dropped.x, dropped.y)) << "after the restart";
}

// A reminder's pop-up (the real KivoTip) shows on the clock's output and
// nowhere else.
TEST_F(CompositorTest, ThePopUpShowsOnTheClocksOutput) {
  if (!fs::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
  AddRows({Row(0, "2024-03-07", "14:00", 0, 0, wxS("给妈妈打电话"))});
  const int x = m_monitors == 2 ? 1280 + 300 : 300;
  WriteFile(work / "KivoConfig.ini", "[位置]\nX=" + std::to_string(x) + "\nY=200\n");
  m_clock = StartAt(ProgramPath("KivoClock"), "2024-03-07 13:59:57");
  const Place place = WaitForClock();
  ASSERT_TRUE(place.found) << "the clock did not come up";
  const kivo::Picture before = Shot();
  ASSERT_TRUE(before.IsOk());
  // What changed outside the clock (its time changes), per output.
  std::vector<int> changed(m_monitors);
  const auto count = [&](const kivo::Picture& now) {
    std::fill(changed.begin(), changed.end(), 0);
    if (now.Width() < m_width || before.Width() < m_width) return;
    for (int y = 0; y < kHeight; ++y)
      for (int sx = 0; sx < m_width; ++sx) {
        if (sx >= place.x - 8 && sx < place.x + skin.width + 8 && y >= place.y - 8 &&
            y < place.y + skin.height + 8)
          continue;
        if (PixelAt(now, sx, y) != PixelAt(before, sx, y)) ++changed[sx / 1280];
      }
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        count(Shot());
        return *std::max_element(changed.begin(), changed.end()) > 5000;
      },
      20000))
      << "no pop-up came up";
  SleepMs(500);
  count(Shot());
  const int own = place.x / 1280;
  EXPECT_GT(changed[own], 5000) << "not on the clock's output";
  if (m_monitors == 1) GTEST_SKIP() << "one output only: whether it keeps to the clock's output is not seen";
  for (int m = 0; m < m_monitors; ++m) {
    if (m == own) continue;
    EXPECT_LT(changed[m], 50) << "on output " << m + 1 << ", not the clock's";
  }
}
