#pragma once
// What a compositing manager shows for the clock's pixels.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace kivo::test {

// The colour shown for a premultiplied pixel over the desktop at this
// opacity.
inline uint32_t Blend(uint32_t argb, uint32_t desktop, int opacity) {
  const double a = ((argb >> 24) & 0xFF) / 255.0 * opacity / 255.0;
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double src = ((argb >> shift) & 0xFF) * opacity / 255.0;
    const double dst = (desktop >> shift) & 0xFF;
    out |= static_cast<uint32_t>(src + dst * (1 - a) + 0.5) << shift;
  }
  return out;
}

inline bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

}  // namespace kivo::test
