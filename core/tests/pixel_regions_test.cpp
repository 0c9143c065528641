// Which pixels of a layered window's picture take clicks, and what part of
// it changed between two pictures.

#include "core/pixel_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kivo::Picture;
using kivo::PixelRect;

namespace {

// A picture drawn as rows of characters: '.' transparent, 'o' alpha 1 (the
// faintest pixel that still counts), '#' opaque, 'r' opaque red.
Picture Drawn(const std::vector<std::string>& rows) {
  Picture p(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(p.Data() + y * p.Stride());
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      row[x] = c == '#' ? 0xFF000000u : c == 'r' ? 0xFFFF0000u : c == 'o' ? 0x01000000u : 0u;
    }
  }
  p.MarkDirty();
  return p;
}

}  // namespace

TEST(PixelRegions, OpaqueRectanglesCoverExactlyThePixelsAboveAlphaZero) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    std::vector<PixelRect> rects;
  } cases[] = {
      {"all transparent", {"....", "...."}, {}},
      {"one faint pixel", {"....", "..o."}, {{2, 1, 1, 1}}},
      {"two runs in a row", {"##.#"}, {{0, 0, 2, 1}, {3, 0, 1, 1}}},
      {"equal rows merge", {".##.", ".##.", ".##."}, {{1, 0, 2, 3}}},
      {"a different row starts anew",
       {"##..", "##..", "###.", "##.."},
       {{0, 0, 2, 2}, {0, 2, 3, 1}, {0, 3, 2, 1}}},
      {"a gap row ends a merge", {"#...", "....", "#..."}, {{0, 0, 1, 1}, {0, 2, 1, 1}}},
      {"two columns merge together", {"#.#", "#.#"}, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kivo::OpaqueRectangles(Drawn(c.rows)), c.rects);
  }
  EXPECT_TRUE(kivo::OpaqueRectangles(Picture()).empty());
}

TEST(PixelRegions, ChangedAreaAndOpacityChanges) {
  const Picture before = Drawn({"#...", "....", "...."});
  const struct {
    const char* name;
    std::vector<std::string> after;
    PixelRect changed;
    bool opacityChanged;
  } cases[] = {
      {"equal", {"#...", "....", "...."}, {}, false},
      {"colour only", {"r...", "....", "...."}, {0, 0, 1, 1}, false},
      {"one pixel appears", {"#...", "....", "..o."}, {2, 2, 1, 1}, true},
      {"spread over rows", {"....", ".#..", "...#"}, {0, 0, 4, 3}, true},
      {"one row, two ends", {"#...", "#..#", "...."}, {0, 1, 4, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture after = Drawn(c.after);
    const PixelRect changed = kivo::ChangedArea(before, after);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(kivo::OpacityChanged(before, after, changed), c.opacityChanged);
  }
  // Only the given area is looked at.
  EXPECT_FALSE(kivo::OpacityChanged(before, Drawn({"#...", "....", "..o."}), {0, 0, 2, 3}));
}
