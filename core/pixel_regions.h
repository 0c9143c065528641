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

// The pixels in both, or in either (with what lies between); an empty
// rectangle has no pixels and adds none.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);
PixelRect Union(const PixelRect& a, const PixelRect& b);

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
// The same, looking only inside area (the pixels known to be the only ones
// that may differ).
PixelRect ChangedArea(const Picture& a, const Picture& b, const PixelRect& area);
// The smallest rectangle holding every pixel that is not all zero (fully
// transparent); empty when there is none.
PixelRect InkedArea(const Picture& picture);

// Sets the pixels inside area (clipped to the picture) to all zero.
void ClearPixels(Picture& picture, const PixelRect& area);

// Copies the pixels inside area (clipped to both) from one picture to
// another, unchanged.
void CopyPixels(const Picture& from, Picture& to, const PixelRect& area);

}  // namespace kivo
