// The clock over a compositing manager: each pixel shows with its own alpha
// times the user's opacity.

#include "clock/tests/clock_fixture.h"
#include "clock/tests/composite_blend.h"

#include "platform/layered_window.h"

#include <cstdlib>

using namespace kivo::test;

TEST_F(ClockFixture, PixelsShowWithTheirAlphaTimesTheOpacity) {
  if (!std::getenv("KIVO_TEST_COMPOSITED")) GTEST_SKIP() << "needs a compositing manager";
  for (int opacity : {255, 128}) {
    SCOPED_TRACE(opacity);
    StartClock("[位置]\nX=50\nY=50\n[界面]\n不透明度=" + std::to_string(opacity) + "\n");
    Pump(500);  // let the compositor repaint
    const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
    ASSERT_TRUE(pic.IsOk());
    int checked = 0, partial = 0;
    for (int y = 0; y < pic.Height(); y += 7)
      for (int x = 0; x < pic.Width(); x += 7) {
        // Stride counts bytes, so the row is found before the cast to 32-bit pixels, which hold
        // alpha in the top byte.
        const uint32_t px = reinterpret_cast<const uint32_t*>(pic.Data() + y * pic.Stride())[x];
        const uint32_t want = Blend(px, kDesktop, opacity);
        // The probe reads the screen, so the window's corner from the settings, 50,50, is added to
        // the picture's coordinates.
        const uint32_t got = probe.PixelAt(50 + x, 50 + y);
        EXPECT_TRUE(Near(got, want, 4)) << x << "," << y << " got " << std::hex << got << " want " << want;
        ++checked;
        const unsigned a = px >> 24;
        if (a > 0 && a < 255) ++partial;
      }
    EXPECT_GT(checked, 100);
    // Fully clear or opaque pixels alone would not show that values between are blended in
    // proportion.
    EXPECT_GT(partial, 0) << "the theme has no soft edge to check";
    frame->Destroy();
    // The next round starts a new clock, so the pointer must not outlive the window it named.
    frame = nullptr;
    Pump(100);
  }
}
