#include "ui/clock_picture.h"

#include "core/region.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

// A picture of w x h filled with one opaque colour.
kivo::Picture Solid(int w, int h, uint32_t argb) {
  kivo::Picture p(w, h);
  uint8_t* d = p.Data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(d + y * p.Stride())[x] = argb;
  p.MarkDirty();
  return p;
}

uint32_t PixelOf(const kivo::Picture& p, int x, int y) {
  return reinterpret_cast<const uint32_t*>(p.Data() + y * p.Stride())[x];
}

// Leftmost and rightmost columns whose pixels differ from the background.
std::pair<int, int> InkColumns(const kivo::Picture& p, uint32_t background) {
  int left = p.Width(), right = -1;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (PixelOf(p, x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

SkinElement Text(const char* content, int x, double align) {
  SkinElement e;
  e.name = "T";
  e.content = content;
  e.x = x;
  e.y = 10;
  e.align = align;
  e.font.pointSize = 20;
  e.colour = {255, 255, 255, 254};
  return e;
}

}  // namespace

TEST(ClockPicture, SizeIsTruncatedNotRounded) {
  const struct {
    int w, h;
    double zoom;
    int ew, eh;
  } cases[] = {{201, 99, 1.5, 301, 148}, {3, 3, 0.5, 1, 1}, {320, 150, 2.0, 640, 300}, {0, 0, 1.0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    const auto s = kivo::ScaledSize(c.w, c.h, c.zoom);
    EXPECT_EQ(s.width, c.ew);
    EXPECT_EQ(s.height, c.eh);
  }
  KivoSkin skin;
  EXPECT_FALSE(kivo::ComposeClock(skin, Solid(201, 99, 0xFF000000), 1.5, kivo::test::MorningOf7March2024()).IsOk() == false);
  EXPECT_EQ(kivo::ComposeClock(skin, Solid(201, 99, 0xFF000000), 1.5, kivo::test::MorningOf7March2024()).Width(), 301);
  EXPECT_FALSE(kivo::ComposeClock(skin, kivo::Picture(), 1.0, kivo::test::MorningOf7March2024()).IsOk()) << "no picture gives 0 x 0";
}

TEST(ClockPicture, TextIsAnchoredByItsAlignmentAndScaledByZoom) {
  const uint32_t bg = 0xFF000000;
  KivoSkin skin;
  skin.m_elements = {Text("%H:%M", 200, 0.0)};
  const auto [l0, r0] = InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  ASSERT_LT(l0, r0) << "nothing drawn";
  const int width = r0 - l0;
  EXPECT_NEAR(l0, 200, 4);

  skin.m_elements = {Text("%H:%M", 200, 1.0)};
  const auto [l1, r1] = InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  EXPECT_NEAR(r1, 200, 4) << "right-aligned text ends at x";

  skin.m_elements = {Text("%H:%M", 200, 0.5)};
  const auto [l2, r2] = InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  EXPECT_NEAR((l2 + r2) / 2.0, 200, 4) << "centred on x";

  // At zoom 2 everything doubles: position and size.
  skin.m_elements = {Text("%H:%M", 100, 0.0)};
  const auto [l3, r3] = InkColumns(kivo::ComposeClock(skin, Solid(200, 30, bg), 2.0, kivo::test::MorningOf7March2024()), bg);
  EXPECT_NEAR(l3, 200, 6);
  EXPECT_NEAR(r3 - l3, 2 * width, 8);
  (void)l1;
}

TEST(ClockPicture, HiddenAndEmptyElementsDrawNothing) {
  const uint32_t bg = 0xFF203040;
  KivoSkin skin;
  skin.m_elements = {Text("%H:%M", 10, 0.0), Text("", 10, 0.0)};
  skin.m_elements[0].shown = false;
  const kivo::Picture p = kivo::ComposeClock(skin, Solid(100, 40, bg), 1.0, kivo::test::MorningOf7March2024());
  const auto [l, r] = InkColumns(p, bg);
  EXPECT_GT(l, r) << "something was drawn";
}

TEST(ClockPicture, TransparentBackgroundStaysTransparentAndTextKeepsItsColour) {
  KivoSkin skin;
  SkinElement red = Text("%%%%%%%%", 5, 0.0);
  red.colour = {255, 0, 0, 254};
  skin.m_elements = {red};
  const kivo::Picture p = kivo::ComposeClock(skin, kivo::Picture(120, 50), 1.0, kivo::test::MorningOf7March2024());
  EXPECT_EQ(p.AlphaAt(119, 49), 0);
  bool sawRed = false;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const uint32_t px = PixelOf(p, x, y);
      if ((px >> 24) >= 250 && ((px >> 16) & 0xFF) >= 250 && (px & 0xFFFF) == 0) sawRed = true;
    }
  EXPECT_TRUE(sawRed);
}

TEST(ClockPicture, WeekdayFollowsTheRegionCode) {
  const uint32_t bg = 0xFF000000;
  KivoSkin skin;
  skin.m_elements = {Text("%A", 0, 0.0)};
  ASSERT_TRUE(kivo::ApplyTimeLocale("us"));
  const auto [lu, ru] = InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  ASSERT_TRUE(kivo::ApplyTimeLocale("chs"));
  const auto [lc, rc] = InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  // "Thursday" and "星期四" differ in width; both draw.
  EXPECT_LT(lu, ru);
  EXPECT_LT(lc, rc);
  EXPECT_NE(ru - lu, rc - lc);
}
