// The opacity preview as it shows on a composited desktop.

#include "clock/tests/composite_blend.h"
#include "clock/tests/options_fixture.h"

#include <cstdlib>
#include <sstream>

using namespace kivo::test;

namespace {

class OptionsComposited : public OptionsFixture {
 protected:
  // The screen shows the clock's picture at this opacity over the desktop.
  // A tick between taking the picture and the screen can move the time
  // text: a few tries.
  ::testing::AssertionResult ShowsAt(int opacity) {
    std::string why;
    for (int attempt = 0; attempt < 3; ++attempt) {
      Pump(400);  // the compositor repaints
      const Shot shot = TakeShot(frame);
      const std::vector<uint32_t> screen = probe.Grab({50, 50, shot.width, shot.height});
      int checked = 0;
      why.clear();
      for (int y = 0; y < shot.height && why.empty(); y += 5)
        for (int x = 0; x < shot.width; x += 5) {
          const uint32_t px = shot.pixels[y * shot.width + x];
          const uint32_t want = Blend(px, kDesktop, opacity), got = screen[y * shot.width + x];
          if (!Near(got, want, 4)) {
            std::ostringstream s;
            s << x << "," << y << std::hex << " got " << got << " want " << want;
            why = s.str();
            break;
          }
          if (px >> 24) ++checked;
        }
      if (why.empty() && checked > 100) return ::testing::AssertionSuccess();
      if (why.empty()) why = "only " + std::to_string(checked) + " clock pixels";
    }
    return ::testing::AssertionFailure() << why;
  }
};

}  // namespace

TEST_F(OptionsComposited, OpacityPreviewShowsAtOnceAndCancelTakesItBack) {
  if (!std::getenv("KIVO_TEST_COMPOSITED")) GTEST_SKIP() << "needs a compositing manager";
  StartClock("[位置]\nX=50\nY=50\n[界面]\n不透明度=255\n");
  ASSERT_TRUE(ShowsAt(255));
  WithOptions([&](KivoOption& d) {
    d.Move(700, 400);  // not over the clock
    Slide(Find<wxSlider>(&d, "ID_SLIDER_OPACITY"), 50);
    EXPECT_TRUE(ShowsAt(50));
    Slide(Find<wxSlider>(&d, "ID_SLIDER_OPACITY"), 128);
    EXPECT_TRUE(ShowsAt(128));
  });
  EXPECT_TRUE(ShowsAt(255));
}
