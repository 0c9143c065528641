// The layered windows as layer surfaces of a Wayland compositor, seen from
// outside through the runner's screen shots and pointer: the settings' X and
// Y on the screen, keep-above against an ordinary window, clicks through the
// input region and a drag by the margins.

#include "platform/layer_shell.h"
#include "platform/layered_window.h"
#include "tests/support/compositor_probe.h"
#include "tests/support/gui_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace kivo::test;

namespace {

// Alpha, red, green, blue from the high byte down. kGreen must equal the background colour of
// Ordinary, because pixels are compared exactly.
constexpr uint32_t kRed = 0xFFD02020, kGreen = 0xFF20A040;
constexpr int kWidth = 120, kHeight = 80;
// The picture's transparent hole, in its middle.
constexpr int kHoleX = 40, kHoleY = 25, kHoleSize = 30;

// Gives 0 for a failed shot or a point outside it. That is neither kRed nor kGreen, so a check for
// "not red" also holds beyond the screen's edge.
uint32_t PixelOf(const kivo::Picture& shot, int x, int y) {
  if (!shot.IsOk() || x < 0 || y < 0 || x >= shot.Width() || y >= shot.Height()) return 0;
  // Stride counts bytes, so the row is found on the byte pointer before the cast to pixels.
  return reinterpret_cast<const uint32_t*>(shot.Data() + static_cast<size_t>(y) * shot.Stride())[x];
}

// A window as the clock makes its own, red with a hole of alpha 0.
struct Layered {
  wxFrame* frame;
  int leftDowns = 0;

  // The frame starts at 10 by 10; the tests expect it to take the size of the picture, 120 by 80.
  Layered() {
    frame = new wxFrame(nullptr, wxID_ANY, "layer-surface", wxDefaultPosition, wxSize(10, 10),
                        wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE);
    kivo::platform::MakeLayered(frame, "KivoLayerTest");
    kivo::Picture picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(picture.Data() + static_cast<size_t>(y) * picture.Stride());
      for (int x = 0; x < kWidth; ++x) {
        const bool hole = x >= kHoleX && x < kHoleX + kHoleSize && y >= kHoleY && y < kHoleY + kHoleSize;
        // The hole covers x 40 to 69 and y 25 to 54 of the picture.
        row[x] = hole ? 0 : kRed;
      }
    }
    picture.MarkDirty();
    kivo::platform::UpdateLayered(frame, std::move(picture), 255);
    // Every press that reaches the window is counted and also begins a drag, as the drag tests
    // need.
    frame->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
      ++leftDowns;
      kivo::platform::BeginMoveDrag(frame);
    });
  }
  ~Layered() {
    // wx deletes a top-level window later, from the event loop, so the pump lets it go before the
    // next test starts.
    frame->Destroy();
    Pump(100);
  }
};

// An ordinary window below: the compositor places it (sway tiles it over
// the whole output).
struct Ordinary {
  wxFrame* frame;
  int leftDowns = 0;

  Ordinary() {
    frame = new wxFrame(nullptr, wxID_ANY, "ordinary", wxDefaultPosition, wxSize(1280, 800));
    frame->SetBackgroundColour(wxColour(0x20, 0xA0, 0x40));
    frame->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ++leftDowns; });
    frame->Show();
  }
  ~Ordinary() {
    frame->Destroy();
    Pump(100);
  }
};

class LayerSurfaceTest : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp keeps the test body from running.
  void SetUp() override {
    if (Compositor().empty()) GTEST_SKIP() << "not in a Wayland session of a test runner";
    if (!kivo::platform::LayerShellInUse()) GTEST_SKIP() << Compositor() << " offers no layer surfaces";
  }

  // Waits until the screen shows colour at (x, y) (or, with not, anything else).
  static bool ScreenShows(int x, int y, uint32_t colour, bool is = true) {
    // Takes new shots for up to five seconds, since the compositor draws in its own time. With is
    // false, a failed shot reads as 0 and so counts as another colour.
    return PumpUntil([&] { return (PixelOf(CompositorShot(), x, y) == colour) == is; }, 5000);
  }

  // Placed before it is shown, so that it has its position from the start.
  static void Show(Layered& w, int x, int y) {
    kivo::platform::PlaceWindow(w.frame, x, y);
    w.frame->Show();
  }
};

TEST_F(LayerSurfaceTest, TheCornerIsWhereTheSettingsSayOnTheScreenAndAsReportedBack) {
  Layered w;
  Show(w, 100, 60);
  // At the last place the picture ends exactly at 1160 + 120 = 1280 and 720 + 80 = 800.
  const struct { int x, y; } places[] = {{100, 60}, {700, 413}, {0, 0}, {1160, 720}};
  for (const auto& p : places) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    kivo::platform::PlaceWindow(w.frame, p.x, p.y);
    // Once the corner has arrived, a single shot serves for the checks below.
    ASSERT_TRUE(ScreenShows(p.x, p.y, kRed)) << "no corner there";
    const kivo::Picture shot = CompositorShot();
    EXPECT_EQ(PixelOf(shot, p.x + kWidth - 1, p.y + kHeight - 1), kRed);
    EXPECT_NE(PixelOf(shot, p.x + kWidth, p.y + kHeight), kRed) << "larger than its picture";
    if (p.x > 0) {
      EXPECT_NE(PixelOf(shot, p.x - 1, p.y), kRed) << "left of its place";
    }
    if (p.y > 0) {
      EXPECT_NE(PixelOf(shot, p.x, p.y - 1), kRed) << "above its place";
    }
    // No place in the table has -1, so values left unwritten would fail.
    int x = -1, y = -1;
    kivo::platform::WindowPlace(w.frame, x, y);
    EXPECT_EQ(x, p.x);
    EXPECT_EQ(y, p.y);
  }
}

TEST_F(LayerSurfaceTest, KeptAboveItIsOverOrdinaryWindowsElseUnderThem) {
  Ordinary below;
  Layered w;
  Show(w, 300, 200);
  // The second true checks that the window comes back up after having been under the other.
  for (const bool above : {true, false, true}) {
    SCOPED_TRACE(above ? "kept above" : "not kept above");
    kivo::platform::SetKeepAbove(w.frame, above);
    EXPECT_TRUE(ScreenShows(310, 210, above ? kRed : kGreen));
  }
}

TEST_F(LayerSurfaceTest, ClicksGoThroughTransparentPixelsAndEverywhereWhenClickThrough) {
  Ordinary below;
  Layered w;
  Show(w, 300, 200);
  kivo::platform::SetKeepAbove(w.frame, true);
  ASSERT_TRUE(ScreenShows(305, 205, kRed));
  // This is (345, 230), inside the hole, which spans 340 to 369 and 225 to 254 on the screen.
  ASSERT_TRUE(ScreenShows(300 + kHoleX + 5, 200 + kHoleY + 5, kGreen)) << "the hole shows what is below";
  // Returns how many presses each window got from one click. It waits until either counter moves,
  // then a little longer to catch a press that reaches both.
  const auto clickAt = [&](int x, int y) {
    const int layered = w.leftDowns, ordinary = below.leftDowns;
    EXPECT_TRUE(PointerMove(x, y) && PointerClick(1));
    PumpUntil([&] { return w.leftDowns != layered || below.leftDowns != ordinary; }, 3000);
    Pump(100);
    return std::make_pair(w.leftDowns - layered, below.leftDowns - ordinary);
  };
  // The order matters: the third row turns click-through on, and the fourth checks that turning it
  // off restores the clicks.
  const struct {
    const char* what;
    bool clickThrough;
    int x, y;
    int layered, ordinary;
  } rows[] = {
      {"an opaque pixel", false, 310, 210, 1, 0},
      {"a transparent pixel", false, 300 + kHoleX + 10, 200 + kHoleY + 10, 0, 1},
      {"an opaque pixel while click-through", true, 310, 210, 0, 1},
      {"an opaque pixel after click-through", false, 312, 212, 1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    kivo::platform::SetClickThrough(w.frame, row.clickThrough);
    // Gives the changed input region time to reach the compositor before the click.
    Pump(200);
    const auto got = clickAt(row.x, row.y);
    EXPECT_EQ(got.first, row.layered) << "clicks on the layered window";
    EXPECT_EQ(got.second, row.ordinary) << "clicks on the window below";
  }
}

TEST_F(LayerSurfaceTest, ADragMovesTheWindowWithThePointerToItsNewPlace) {
  Layered w;
  Show(w, 200, 150);
  kivo::platform::SetKeepAbove(w.frame, true);
  ASSERT_TRUE(ScreenShows(200, 150, kRed));
  // Pressed on the window, moved in steps, let go.
  ASSERT_TRUE(PointerMove(210, 160) && PointerPress(1));
  // The drag begins in the press handler, so the pointer must not move before the press has
  // arrived.
  ASSERT_TRUE(PumpUntil([&] { return w.leftDowns == 1; }, 3000));
  // Ten steps of 30 and 20 take the pointer from (210, 160) to (510, 360). The window moves by the
  // same 300 and 200, from (200, 150) to (500, 350).
  for (int step = 1; step <= 10; ++step) ASSERT_TRUE(PointerMove(210 + step * 30, 160 + step * 20));
  ASSERT_TRUE(PointerRelease(1));
  EXPECT_TRUE(ScreenShows(500, 350, kRed)) << "not at the place the pointer took it";
  EXPECT_TRUE(ScreenShows(500 + kWidth - 1, 350 + kHeight - 1, kRed));
  EXPECT_TRUE(ScreenShows(499, 349, kRed, false));
  int x = 0, y = 0;
  kivo::platform::WindowPlace(w.frame, x, y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 350);
}

// Two outputs side by side, 1280 wide each: a place on the second is margins
// from its corner, and a window let go there moves onto it.
class LayerSurfaceMonitorsTest : public LayerSurfaceTest {
 protected:
  void SetUp() override {
    LayerSurfaceTest::SetUp();
    // The skip in the base SetUp returns only from that function, so it has to be checked for
    // here.
    if (IsSkipped()) return;
    const char* monitors = std::getenv("KIVO_TEST_MONITORS");
    if (!monitors || std::strcmp(monitors, "2") != 0) GTEST_SKIP() << "needs two outputs";
  }
};

TEST_F(LayerSurfaceMonitorsTest, APlaceOnTheSecondMonitorAndADragOntoIt) {
  Layered w;
  // The second output begins at x 1280, so this is 200 pixels into it.
  Show(w, 1480, 100);
  kivo::platform::SetKeepAbove(w.frame, true);
  EXPECT_TRUE(ScreenShows(1480, 100, kRed)) << "not on the second output at its place";
  EXPECT_TRUE(ScreenShows(1480 + kWidth - 1, 100 + kHeight - 1, kRed));
  EXPECT_TRUE(ScreenShows(1479, 100, kRed, false));

  kivo::platform::PlaceWindow(w.frame, 1100, 300);
  ASSERT_TRUE(ScreenShows(1100, 300, kRed)) << "not back on the first output";
  ASSERT_TRUE(PointerMove(1110, 310) && PointerPress(1));
  ASSERT_TRUE(PumpUntil([&] { return w.leftDowns == 1; }, 3000));
  // Eight steps of 50 move the pointer from 1110 to 1510, past the border at 1280 in the fourth
  // step. The window goes from 1100 to 1500, which is 220 into the second output.
  for (int step = 1; step <= 8; ++step) ASSERT_TRUE(PointerMove(1110 + step * 50, 310));
  ASSERT_TRUE(PointerRelease(1));
  EXPECT_TRUE(ScreenShows(1500, 300, kRed)) << "not let go on the second output";
  EXPECT_TRUE(ScreenShows(1500 + kWidth - 1, 300 + kHeight - 1, kRed));
  EXPECT_TRUE(ScreenShows(1100, 300, kRed, false)) << "still on the first";
  int x = 0, y = 0;
  kivo::platform::WindowPlace(w.frame, x, y);
  EXPECT_EQ(x, 1500);
  EXPECT_EQ(y, 300);
}

}  // namespace
