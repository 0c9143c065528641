/*
 * Checks how Picture loads PNG files, which files it refuses and at what cost, how its version
 * follows its pixels, and how StretchRows lengthens part of an image. The inputs are small files
 * written through cairo, or damaged, oversized and special files built in a temporary folder. A
 * refused load yields an empty picture, not an exception, so callers test IsOk.
 */
#include "core/picture.h"

#include "tests/support/png_bomb.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

using namespace kivo::test;

TEST(Picture, LoadsPngWithAlphaAndRejectsEverythingElse) {
  TempDir dir;
  // A 3 x 2 picture: left column opaque red, the rest fully transparent.
  {
    kivo::Picture p(3, 2);
    uint8_t* d = p.Data();
    // Rows start Stride bytes apart, which may exceed width times four. A pixel is one native
    // 32-bit word with alpha in the top byte, so 0xFFFF0000 is opaque red.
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
  // A PNG's signature and header chunk take 33 bytes, so 40 bytes keep a readable 3 x 2 size but
  // no pixels. Width and Height must still be 0.
  WriteFile(dir / "cut.png", ReadFile(dir / "ok.png").substr(0, 40));
  for (const char* name : {"fake.png", "cut.png", "absent.png"}) {
    SCOPED_TRACE(name);
    const kivo::Picture bad = kivo::Picture::LoadPng(dir / name);
    EXPECT_FALSE(bad.IsOk());
    EXPECT_EQ(bad.Width(), 0);
    EXPECT_EQ(bad.Height(), 0);
  }
}

// Only a regular file within the size limit is read: a named pipe with a
// picture flowing in, a device, or a proper picture with gigabytes after it.
TEST(Picture, OnlyRegularFilesWithinTheLimitAreRead) {
  TempDir dir;
  {
    kivo::Picture p(3, 2);
    ASSERT_EQ(cairo_surface_write_to_png(p.Surface(), (dir / "ok.png").c_str()), CAIRO_STATUS_SUCCESS);
  }
  const std::string png = ReadFile(dir / "ok.png");
  ASSERT_TRUE(kivo::Picture::LoadPng(dir / "ok.png").IsOk());
  WriteFile(dir / "long.png", png);
  // Extends the file to one byte over the limit without writing the extra data. The picture at its
  // start is valid, so only the size can cause the refusal.
  ASSERT_EQ(::truncate((dir / "long.png").c_str(), static_cast<off_t>(kivo::Picture::kMaxFileBytes) + 1), 0);
  // Reached through a link, this device never ends, so reading until end of file would not return.
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.png").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  // A writer that has the whole picture waiting in the pipe.
  const int writer = ::open((dir / "pipe.png").c_str(), O_RDWR | O_NONBLOCK);
  // Opening for both reading and writing does not wait for another process on Linux. The
  // descriptor stays open during the loop, so a loader that read the pipe would get a whole
  // picture but no end of file.
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, png.data(), png.size()), static_cast<ssize_t>(png.size()));
  for (const char* name : {"pipe.png", "zero.png", "long.png"}) {
    SCOPED_TRACE(name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kivo::Picture::LoadPng(dir / name).IsOk());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  ::close(writer);
}

TEST(Picture, OpaquePngBecomesArgb) {
  TempDir dir;
  // An RGB24 surface is saved without alpha, and cairo reads such a file back as RGB24. The loader
  // has to convert it for AlphaAt to find 255.
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  cairo_surface_write_to_png(rgb, (dir / "rgb.png").c_str());
  cairo_surface_destroy(rgb);
  const kivo::Picture p = kivo::Picture::LoadPng(dir / "rgb.png");
  ASSERT_TRUE(p.IsOk());
  EXPECT_EQ(cairo_image_surface_get_format(p.Surface()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(p.AlphaAt(1, 1), 255);
}

TEST(Picture, HugePicturesAreRefusedByTheirHeaderCheaply) {
  TempDir dir;
  // The rows sit on both sides of two limits: 8192 per side and 4096 * 4096 = 16777216 pixels.
  // 4097 x 4096 has sides well within range but 4096 pixels too many. The refused rows come first
  // because the process's memory peak never falls, and a large load before them would hide their
  // cost.
  const struct {
    const char* name;
    uint32_t width, height;
    bool loads;
  } cases[] = {
      {"20000 x 20000 in 50 KB", 20000, 20000, false},
      {"one side too long", 8193, 1, false},
      {"too many pixels", 4097, 4096, false},
      {"longest side", 8192, 1, true},
      {"tallest side", 1, 8192, true},
      {"most pixels", 4096, 4096, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "p.png";
    ASSERT_TRUE(WriteBlackPng(path, c.width, c.height));
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const kivo::Picture p = kivo::Picture::LoadPng(path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(p.IsOk(), c.loads);
    if (c.loads) {
      EXPECT_EQ(p.Width(), static_cast<int>(c.width));
      EXPECT_EQ(p.AlphaAt(0, 0), 255);
    } else {
      // Decoding 20000 x 20000 pixels at four bytes each would need 1.6 GB, so staying within 8 MB
      // shows that no pixel buffer was filled.
      EXPECT_LT(seconds, 0.5);
      EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "kilobytes more at the peak";
    }
  }
}

// What is derived from a picture's pixels (a scaled background) is kept by
// its version: a picture made or loaded anew, even in the same place, or
// written to, must not look like the one it was derived from.
TEST(Picture, VersionNamesThePixels) {
  TempDir dir;
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  cairo_surface_write_to_png(rgb, (dir / "bg.png").c_str());
  cairo_surface_destroy(rgb);

  kivo::Picture p = kivo::Picture::LoadPng(dir / "bg.png");
  const uint64_t loaded = p.Version();
  EXPECT_NE(loaded, 0u);
  // Assigned into the same object, so neither its address nor the file name could tell the two
  // loads apart.
  p = kivo::Picture::LoadPng(dir / "bg.png");
  EXPECT_NE(p.Version(), loaded) << "the same file loaded again is other pixels";
  const uint64_t second = p.Version();
  p.Data()[0] = 7;
  // The write through Data alone is not noticed; this call is what gives the picture a new
  // version.
  p.MarkDirty();
  EXPECT_NE(p.Version(), second) << "written to";
  const uint64_t written = p.Version();
  const kivo::Picture moved = std::move(p);
  EXPECT_EQ(moved.Version(), written) << "the same pixels in another place";
  EXPECT_NE(kivo::Picture(4, 4).Version(), kivo::Picture(4, 4).Version());
  // Zero is kept for the empty picture, which is why a loaded one must differ from it.
  EXPECT_EQ(kivo::Picture().Version(), 0u);
}

TEST(Picture, StretchedRowsBlendTheBandAndMoveTheRest) {
  kivo::Picture p(2, 4);
  const uint32_t rows[4] = {0xFF000010, 0xFF000020, 0xFF000040, 0xFF0000F0};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) reinterpret_cast<uint32_t*>(p.Data() + y * p.Stride())[x] = rows[y];
  p.MarkDirty();
  // The band is rows 1 and 2, the end being exclusive. It grows from two rows to four, making six
  // in all: old rows 0 and 1 stay, new rows 2 and 3 are blended, and old rows 2 and 3 move to 4
  // and 5.
  const kivo::Picture s = kivo::StretchRows(p, 1, 3, 2);
  ASSERT_EQ(s.Width(), 2);
  ASSERT_EQ(s.Height(), 6);
  std::vector<uint32_t> got;
  for (int y = 0; y < 6; ++y) got.push_back(reinterpret_cast<const uint32_t*>(s.Data() + y * s.Stride())[1]);
  // Above and below the band as they were; the band runs from its first
  // row to its last, every new row between them.
  EXPECT_EQ(got[0], 0xFF000010u);
  EXPECT_EQ(got[1], 0xFF000020u);
  EXPECT_EQ(got[4], 0xFF000040u);
  EXPECT_EQ(got[5], 0xFF0000F0u);
  // Only the bounds and the rising order are fixed, so the exact blend may change without breaking
  // the test.
  EXPECT_GT(got[2] & 0xFF, 0x20u);
  EXPECT_LT(got[3] & 0xFF, 0x40u);
  EXPECT_LE(got[2] & 0xFF, got[3] & 0xFF);
  // An empty band, and one ending past the last of the four rows, give an empty picture.
  EXPECT_FALSE(kivo::StretchRows(p, 3, 3, 2).IsOk());
  EXPECT_FALSE(kivo::StretchRows(p, 0, 5, 2).IsOk());
}
