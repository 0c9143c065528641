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
  // The first row sets the width, so there must be at least one row, and no row may be longer than
  // the first or the loop would write past its line.
  Picture p(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(p.Data() + y * p.Stride());
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      // Alpha is the top byte. '#' and 'r' are both fully opaque and differ only in colour, which
      // lets a test change colour without changing opacity.
      row[x] = c == '#' ? 0xFF000000u : c == 'r' ? 0xFFFF0000u : c == 'o' ? 0x01000000u : 0u;
    }
  }
  p.MarkDirty();
  return p;
}

}  // namespace

// The result is compared as a list, so order counts too: from top to bottom, and from left to
// right within a row. In "a different row starts anew", rows 0 and 1 merge to {0, 0, 2, 2}, the
// wider row 2 stands alone, and row 3 begins a new rectangle although it equals rows 0 and 1.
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
    // The smallest rectangle around every differing pixel, unchanged ones in between included. In
    // "spread over rows" the pixel at (0, 0) vanishes while (1, 1) and (3, 2) appear, which gives
    // columns 0 to 3 and rows 0 to 2.
    PixelRect changed;
    // False for "colour only", because black and red there have the same alpha.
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
    // Uses the rectangle just found as the area to search, so the two functions are also checked
    // working in sequence.
    EXPECT_EQ(kivo::OpacityChanged(before, after, changed), c.opacityChanged);
  }
  // Only the given area is looked at.
  EXPECT_FALSE(kivo::OpacityChanged(before, Drawn({"#...", "....", "..o."}), {0, 0, 2, 3}));
}

// A composer names the area it may have changed: only that area is compared
// and copied, and nothing outside it is touched.
TEST(PixelRegions, ChangedAreaWithinAndCopyStayInsideTheirArea) {
  const Picture before = Drawn({"#...", "....", "...."});
  // Two separate changes: a new colour at (0, 0), and new pixels at (2, 2) and (3, 2).
  const Picture after = Drawn({"r...", "....", "..#r"});
  const struct {
    const char* name;
    // May reach outside the picture and is then clipped: {-5, 1, 50, 50} leaves rows 1 and 2,
    // where only the pair in the last row differs.
    PixelRect area;
    PixelRect changed;
  } cases[] = {
      {"everything", {0, 0, 4, 3}, {0, 0, 4, 3}},
      {"the last row", {0, 2, 4, 1}, {2, 2, 2, 1}},
      {"one of two changes", {0, 0, 2, 2}, {0, 0, 1, 1}},
      {"nothing changed there", {1, 0, 2, 2}, {}},
      {"reaching past the picture", {-5, 1, 50, 50}, {2, 2, 2, 1}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kivo::ChangedArea(before, after, c.area), c.changed);
    // Drawn anew for each case, since the copy below changes it.
    Picture copy = Drawn({"#...", "....", "...."});
    const uint64_t version = copy.Version();
    kivo::CopyPixels(after, copy, c.area);
    EXPECT_EQ(kivo::ChangedArea(copy, after, c.area), PixelRect{}) << "the area holds the new pixels";
    const PixelRect left = kivo::ChangedArea(copy, before);
    // A union equal to c.changed means that left lies within it, so the copy differs from the old
    // picture nowhere else.
    EXPECT_EQ(kivo::Union(left, c.changed), c.changed) << "pixels outside the area were copied";
    // A non-empty area must give a new version even when the copied pixels are equal, as in
    // "nothing changed there". An empty area is left unchecked.
    if (c.area.width > 0) {
      EXPECT_NE(copy.Version(), version) << "kept derivations must see the new pixels";
    }
  }
}

TEST(PixelRegions, InkedAreaHoldsEveryPixelNotClearAndClearPixelsEmptiesIt) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    // The bounds have to grow on both sides as rows are read: in "edges widen in later rows" the
    // ink starts at column 1, reaches column 0 in row 1 and column 3 in row 2.
    PixelRect inked;
  } cases[] = {
      {"all clear", {"....", "...."}, {}},
      {"one faint pixel", {"....", "..o."}, {2, 1, 1, 1}},
      {"edges widen in later rows", {".#..", "#...", "...#", ".#.."}, {0, 0, 4, 4}},
      {"a clear row inside", {"....", ".#..", "....", "..#.", "...."}, {1, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = Drawn(c.rows);
    EXPECT_EQ(kivo::InkedArea(p), c.inked);
    // The same edges when the changes are found against another picture.
    EXPECT_EQ(kivo::ChangedArea(
                  Drawn(std::vector<std::string>(c.rows.size(), std::string(c.rows[0].size(), '.'))), p),
              c.inked);
    const uint64_t version = p.Version();
    // The added corner pixel keeps the area non-empty for the "all clear" case, so the version has
    // to change there as well.
    kivo::ClearPixels(p, kivo::Union(c.inked, {0, 0, 1, 1}));
    EXPECT_EQ(kivo::InkedArea(p), PixelRect{});
    EXPECT_NE(p.Version(), version) << "kept derivations must see the new pixels";
  }
  Picture p = Drawn({"##", "##"});
  // Covers columns 1 to 9 and rows -3 to 0, of which only the pixel at (1, 0) lies inside the
  // picture.
  kivo::ClearPixels(p, {1, -3, 9, 4});
  EXPECT_EQ(kivo::ChangedArea(p, Drawn({"#.", "##"})), PixelRect{}) << "only the area, clipped, is cleared";
  EXPECT_EQ(kivo::InkedArea(Picture()), PixelRect{});
}

TEST(PixelRegions, IntersectionAndUnion) {
  const struct {
    // Rectangles that merely touch, as in the third row, share no pixels and intersect to the
    // empty rectangle. An empty rectangle adds nothing to a union: counted as a point at the
    // origin, it would stretch {3, 3, 2, 2} to {0, 0, 5, 5}.
    PixelRect a, b, both, either;
  } cases[] = {
      {{0, 0, 4, 4}, {2, 2, 4, 4}, {2, 2, 2, 2}, {0, 0, 6, 6}},
      {{0, 0, 2, 2}, {5, 5, 1, 1}, {}, {0, 0, 6, 6}},
      {{0, 0, 2, 2}, {2, 0, 2, 2}, {}, {0, 0, 4, 2}},
      {{3, 3, 2, 2}, {}, {}, {3, 3, 2, 2}},
      {{}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y);
    EXPECT_EQ(kivo::Intersection(c.a, c.b), c.both);
    EXPECT_EQ(kivo::Union(c.a, c.b), c.either);
    // The union must not depend on the order of its arguments, which matters most when just one of
    // them is empty.
    EXPECT_EQ(kivo::Union(c.b, c.a), c.either);
  }
}
