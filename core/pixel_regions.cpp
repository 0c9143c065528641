#include "core/pixel_regions.h"

#include <algorithm>
#include <cstring>

namespace kivo {
namespace {

const uint32_t* Row(const Picture& p, int y) {
  return reinterpret_cast<const uint32_t*>(p.Data() + static_cast<size_t>(y) * p.Stride());
}

}  // namespace

std::vector<PixelRect> OpaqueRectangles(const Picture& picture) {
  std::vector<PixelRect> rects;
  if (!picture.Data()) return rects;
  const int w = picture.Width(), h = picture.Height();
  size_t lastRowStart = 0, lastRowEnd = 0;  // the previous row's runs in rects
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = Row(picture, y);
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
  for (int y = area.y; y < area.y + area.height; ++y) {
    const uint32_t *ra = Row(a, y), *rb = Row(b, y);
    for (int x = area.x; x < area.x + area.width; ++x)
      if (((ra[x] >> 24) == 0) != ((rb[x] >> 24) == 0)) return true;
  }
  return false;
}

PixelRect ChangedArea(const Picture& a, const Picture& b) {
  const int w = a.Width(), h = a.Height();
  int top = h, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const uint32_t *ra = Row(a, y), *rb = Row(b, y);
    if (std::memcmp(ra, rb, static_cast<size_t>(w) * 4) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int x = 0;
    while (ra[x] == rb[x]) ++x;
    left = std::min(left, x);
    x = w - 1;
    while (ra[x] == rb[x]) --x;
    right = std::max(right, x);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace kivo
