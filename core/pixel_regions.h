#pragma once
// What a layered window needs to know of its pictures: which pixels take
// clicks (alpha above 0) and which part of the window must be drawn again.

#include "core/picture.h"

#include <vector>

namespace kivo {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Rectangles covering exactly the pixels with alpha above 0: runs of such
// pixels, with equal runs of neighbouring rows merged into one rectangle.
// (GDK's own helper counts pixels below half alpha as outside.)
std::vector<PixelRect> OpaqueRectangles(const Picture& picture);

// Whether any pixel inside area turned from transparent to not, or back,
// between two pictures of the same size.
bool OpacityChanged(const Picture& a, const Picture& b, const PixelRect& area);

// The smallest rectangle holding every pixel that differs between two
// pictures of the same size; empty (all zero) when they are equal.
PixelRect ChangedArea(const Picture& a, const Picture& b);

}  // namespace kivo
