#include "core/picture.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cairo.h>

using namespace kivo::test;

TEST(Picture, LoadsPngWithAlphaAndRejectsEverythingElse) {
  TempDir dir;
  // A 3 x 2 picture: left column opaque red, the rest fully transparent.
  {
    kivo::Picture p(3, 2);
    uint8_t* d = p.Data();
    for (int y = 0; y < 2; ++y) reinterpret_cast<uint32_t*>(d + y * p.Stride())[0] = 0xFFFF0000;
    p.MarkDirty();
    ASSERT_EQ(cairo_surface_write_to_png(p.Surface(), (dir / "ok.png").c_str()), CAIRO_STATUS_SUCCESS);
  }
  const kivo::Picture ok = kivo::Picture::LoadPng(dir / "ok.png");
  ASSERT_TRUE(ok.IsOk());
  EXPECT_EQ(ok.Width(), 3);
  EXPECT_EQ(ok.Height(), 2);
  EXPECT_EQ(ok.AlphaAt(0, 1), 255);
  EXPECT_EQ(ok.AlphaAt(2, 1), 0);

  WriteFile(dir / "fake.png", "not a picture at all");
  WriteFile(dir / "cut.png", ReadFile(dir / "ok.png").substr(0, 40));
  for (const char* name : {"fake.png", "cut.png", "absent.png"}) {
    SCOPED_TRACE(name);
    const kivo::Picture bad = kivo::Picture::LoadPng(dir / name);
    EXPECT_FALSE(bad.IsOk());
    EXPECT_EQ(bad.Width(), 0);
    EXPECT_EQ(bad.Height(), 0);
  }
}

TEST(Picture, OpaquePngBecomesArgb) {
  TempDir dir;
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  cairo_surface_write_to_png(rgb, (dir / "rgb.png").c_str());
  cairo_surface_destroy(rgb);
  const kivo::Picture p = kivo::Picture::LoadPng(dir / "rgb.png");
  ASSERT_TRUE(p.IsOk());
  EXPECT_EQ(cairo_image_surface_get_format(p.Surface()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(p.AlphaAt(1, 1), 255);
}
