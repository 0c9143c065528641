#pragma once
// Composing the clock's picture from a skin and a time.

#include "core/picture.h"
#include "core/skin.h"

#include <ctime>

namespace kivo {

// Size of the picture for a background and zoom: each side truncated.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize ScaledSize(int bgWidth, int bgHeight, double zoom);

// The background, then every shown element's text made from tm (in list
// order, anchored at x - width * align, top at y), all scaled by zoom.
kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::tm& tm);

}  // namespace kivo
