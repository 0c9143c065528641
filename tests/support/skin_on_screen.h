#pragma once
// What a skinned window looks like on screen under a window manager: only the
// skin's pixels, no frame, no title bar, no shadow.

#include "core/picture.h"
#include "tests/support/x11_probe.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace kivo::test {

// Screen pixels that should show the desktop but do not: those within margin
// outside the window's rectangle and those of the picture's fully transparent
// pixels; the rightmost skipRight columns and what lies right of them are left
// out (where another window and its shadow touch it). Describes the first few
// such pixels; empty when there are none.
inline std::string FramePixels(X11Probe& probe, const Rect& r, const kivo::Picture& picture, uint32_t desktop,
                               int margin = 4, int skipRight = 0) {
  const int right = skipRight > 0 ? -skipRight : margin;
  const Rect area{r.x - margin, r.y - margin, r.width + margin + right, r.height + 2 * margin};
  const auto px = probe.Grab(area);
  if (px.size() != static_cast<size_t>(area.width) * area.height) return "the area could not be read";
  std::ostringstream out;
  int wrong = 0;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const int cx = x - margin, cy = y - margin;
      const bool inside = cx >= 0 && cy >= 0 && cx < r.width && cy < r.height;
      if (inside && (cx >= picture.Width() || cy >= picture.Height() || picture.AlphaAt(cx, cy) != 0))
        continue;
      const uint32_t seen = px[static_cast<size_t>(y) * area.width + x];
      if (seen == desktop) continue;
      if (wrong++ < 5)
        out << (inside ? "transparent pixel " : "pixel outside ") << cx << "," << cy << " is #" << std::hex
            << seen << std::dec << "; ";
    }
  if (wrong) out << wrong << " pixels in all";
  return out.str();
}

// Keeps a picture of the window and its surroundings for people to look at,
// when KIVO_SCREENSHOT_DIR names a folder.
inline void SaveScreenshot(X11Probe& probe, const Rect& r, const std::string& name) {
  const char* dir = std::getenv("KIVO_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  constexpr int kMargin = 24;
  probe.SaveScreen(std::string(dir) + "/" + name + ".png",
                   {r.x - kMargin, r.y - kMargin, r.width + 2 * kMargin, r.height + 2 * kMargin});
}

}  // namespace kivo::test
