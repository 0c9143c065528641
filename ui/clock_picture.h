#pragma once
// Composing the clock's picture from a skin and a time.

#include "core/picture.h"
#include "core/skin.h"

#include <ctime>
#include <vector>

namespace kivo {

// Size of the picture for a background and zoom: each side truncated.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize ScaledSize(int bgWidth, int bgHeight, double zoom);

// The texts of the shown elements for a time, in drawing order.
std::vector<wxString> ClockTexts(const KivoSkin& skin, const std::tm& tm);

// The background, then every shown element's text made from tm (in list
// order, anchored at x - width * align, top at y), all scaled by zoom.
kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::tm& tm);
// The same with the texts already made (ClockTexts).
kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::vector<wxString>& texts);

}  // namespace kivo
