#include "core/pixel_regions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kivo {
namespace {

// Rows of a picture's pixels, fetched once: each fetch of the data flushes
// the surface, which costs more than a row's compare.
class Rows {
 public:
  explicit Rows(const Picture& p) : m_data(p.Data()), m_stride(p.Stride()) {}
  const uint32_t* operator[](int y) const {
    return reinterpret_cast<const uint32_t*>(m_data + static_cast<size_t>(y) * m_stride);
  }

 private:
  const uint8_t* m_data;
  int m_stride;
};

bool IsEmpty(const PixelRect& r) {
  return r.width <= 0 || r.height <= 0;
}

PixelRect Bounds(const Picture& p) {
  return {0, 0, p.Width(), p.Height()};
}

}  // namespace

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (IsEmpty(a)) return IsEmpty(b) ? PixelRect{} : b;
  if (IsEmpty(b)) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> OpaqueRectangles(const Picture& picture) {
  std::vector<PixelRect> rects;
  if (!picture.Data()) return rects;
  const int w = picture.Width(), h = picture.Height();
  const Rows rows(picture);
  size_t lastRowStart = 0, lastRowEnd = 0;  // the previous row's runs in rects
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = rows[y];
    const size_t rowStart = rects.size();
    for (int x = 0; x < w;) {
      while (x < w && (row[x] >> 24) == 0) ++x;
      const int start = x;
      while (x < w && (row[x] >> 24) != 0) ++x;
      if (x > start) rects.push_back({start, y, x - start, 1});
    }
    const size_t count = rects.size() - rowStart;
    bool same = count > 0 && count == lastRowEnd - lastRowStart;
    for (size_t i = 0; same && i < count; ++i) {
      const auto &a = rects[lastRowStart + i], &b = rects[rowStart + i];
      same = a.x == b.x && a.width == b.width && a.y + a.height == y;
    }
    if (same) {
      for (size_t i = 0; i < count; ++i) ++rects[lastRowStart + i].height;
      rects.resize(rowStart);
    } else {
      lastRowStart = rowStart;
      lastRowEnd = rects.size();
    }
  }
  return rects;
}

bool OpacityChanged(const Picture& a, const Picture& b, const PixelRect& area) {
  const Rows rowsA(a), rowsB(b);
  for (int y = area.y; y < area.y + area.height; ++y) {
    const uint32_t *ra = rowsA[y], *rb = rowsB[y];
    for (int x = area.x; x < area.x + area.width; ++x)
      if (((ra[x] >> 24) == 0) != ((rb[x] >> 24) == 0)) return true;
  }
  return false;
}

PixelRect ChangedArea(const Picture& a, const Picture& b) {
  return ChangedArea(a, b, Bounds(a));
}

namespace {

// The smallest rectangle inside in holding every pixel where two sets of
// rows differ. Rows of b with a stride of 0 repeat one row. The first and
// last differing rows are found with whole-row compares; the rows between
// them differ by definition of the rectangle's height, so only what lies
// outside the edges found so far needs a compare, and the pixel-by-pixel
// search is kept to the few rows that move an edge.
PixelRect DifferingArea(const Rows& rowsA, const uint32_t* b, int strideB, const PixelRect& in) {
  const int x0 = in.x, x1 = in.x + in.width;
  int left = x1, right = x0 - 1;
  const auto rowB = [&](int y) { return b + static_cast<std::ptrdiff_t>(y) * strideB; };
  const auto same = [](const uint32_t* p, const uint32_t* q, int from, int to) {
    return to <= from || std::memcmp(p + from, q + from, static_cast<size_t>(to - from) * 4) == 0;
  };
  // Widens the edges to this row's differing pixels outside them.
  const auto widen = [&](int y) {
    const uint32_t *ra = rowsA[y], *rb = rowB(y);
    if (!same(ra, rb, x0, left)) {
      int x = x0;
      while (ra[x] == rb[x]) ++x;
      left = x;
    }
    if (!same(ra, rb, right + 1, x1)) {
      int x = x1 - 1;
      while (ra[x] == rb[x]) --x;
      right = x;
    }
  };
  int top = in.y;
  while (top < in.y + in.height && same(rowsA[top], rowB(top), x0, x1)) ++top;
  if (top == in.y + in.height) return {};
  int bottom = in.y + in.height - 1;
  while (bottom > top && same(rowsA[bottom], rowB(bottom), x0, x1)) --bottom;
  for (int y = top; y <= bottom; ++y) widen(y);
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

PixelRect ChangedArea(const Picture& a, const Picture& b, const PixelRect& area) {
  const PixelRect in = Intersection(Intersection(area, Bounds(a)), Bounds(b));
  if (IsEmpty(in)) return {};
  const Rows rowsB(b);
  return DifferingArea(Rows(a), rowsB[0], b.Stride() / 4, in);
}

PixelRect InkedArea(const Picture& picture) {
  const PixelRect in = Bounds(picture);
  if (IsEmpty(in) || !picture.Data()) return {};
  const std::vector<uint32_t> clear(static_cast<size_t>(in.width), 0);
  return DifferingArea(Rows(picture), clear.data(), 0, in);
}

void ClearPixels(Picture& picture, const PixelRect& area) {
  const PixelRect in = Intersection(area, Bounds(picture));
  if (IsEmpty(in)) return;
  uint8_t* data = picture.Data();
  const int stride = picture.Stride();
  for (int y = in.y; y < in.y + in.height; ++y)
    std::memset(data + static_cast<size_t>(y) * stride + static_cast<size_t>(in.x) * 4, 0,
                static_cast<size_t>(in.width) * 4);
  picture.MarkDirty();
}

void CopyPixels(const Picture& from, Picture& to, const PixelRect& area) {
  const PixelRect in = Intersection(Intersection(area, Bounds(from)), Bounds(to));
  if (IsEmpty(in)) return;
  uint8_t* data = to.Data();
  const int stride = to.Stride();
  const Rows source(from);
  for (int y = in.y; y < in.y + in.height; ++y)
    std::memcpy(data + static_cast<size_t>(y) * stride + static_cast<size_t>(in.x) * 4, source[y] + in.x,
                static_cast<size_t>(in.width) * 4);
  to.MarkDirty();
}

}  // namespace kivo
