/*
 * Checks two conversions for a status item: menu labels from the "&" notation to the underscore
 * notation, and a wxImage to rows of four-byte pixels. Both are tested as plain functions, with no
 * bus or panel involved.
 */
#include "platform/status_item.h"

#include <gtest/gtest.h>
#include <wx/image.h>

using namespace kivo::platform;

TEST(StatusMenuLabel, MnemonicsAreWrittenAsThePanelsExpect) {
  // Because the underscore becomes the marker, one that belongs to the text is doubled, as in
  // "snake__case". A doubled "&&" stands for a plain "&" and needs no escape afterwards.
  const struct {
    const char* label;
    const char* onBus;
  } rows[] = {
      {"固定位置(&P)", "固定位置(_P)"},
      {"关于(&A)...", "关于(_A)..."},
      {"no mnemonic", "no mnemonic"},
      {"snake_case(&s)", "snake__case(_s)"},
      {"this && that", "this & that"},
      {"trailing &", "trailing _"},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(MenuLabelForBus(row.label), row.onBus);
  }
}

TEST(StatusPixmapTest, PixelsAreArgbInNetworkOrderRowByRow) {
  wxImage image(3, 2);
  image.InitAlpha();
  // The pixel with alpha 0 keeps its colour 10, 20, 30, so colours must not be multiplied by
  // alpha.
  const struct {
    int x, y;
    uint8_t a, r, g, b;
  } pixels[] = {
      {0, 0, 255, 1, 2, 3},     {1, 0, 0, 10, 20, 30}, {2, 0, 128, 200, 100, 50},
      {0, 1, 7, 255, 254, 253}, {1, 1, 255, 0, 0, 0},  {2, 1, 1, 9, 8, 7},
  };
  for (const auto& p : pixels) {
    image.SetRGB(p.x, p.y, p.r, p.g, p.b);
    image.SetAlpha(p.x, p.y, p.a);
  }
  const StatusPixmap pixmap = PixmapFromImage(image);
  EXPECT_EQ(pixmap.width, 3);
  EXPECT_EQ(pixmap.height, 2);
  ASSERT_EQ(pixmap.argb.size(), 24u);
  for (const auto& p : pixels) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // Four bytes per pixel, row after row: pixel (2,1) starts at (1*3+2)*4 = 20, the last four of
    // the 24 bytes.
    const uint8_t* at = pixmap.argb.data() + (p.y * 3 + p.x) * 4;
    EXPECT_EQ(at[0], p.a);
    EXPECT_EQ(at[1], p.r);
    EXPECT_EQ(at[2], p.g);
    EXPECT_EQ(at[3], p.b);
  }
  // Without an alpha channel every pixel is opaque.
  wxImage solid(1, 1);
  solid.SetRGB(0, 0, 4, 5, 6);
  EXPECT_EQ(PixmapFromImage(solid).argb, (std::vector<uint8_t>{255, 4, 5, 6}));
}
