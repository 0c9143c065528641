/*
 * Chooses positions for windows on a desktop of several monitors, using plain rectangle
 * arithmetic. AreaOf picks the rectangle a window belongs to, and the three public functions after
 * it build on that index: one places a window next to its owner, one brings back a window that is
 * mostly off screen, one expresses a point relative to its monitor. Each has its own answer for an
 * empty list, where AreaOf gives -1.
 */
#include "core/window_place.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kivo {
namespace {

int64_t Overlap(const ScreenRect& a, const ScreenRect& b) {
  const int w = std::min(a.Right(), b.Right()) - std::max(a.x, b.x);
  const int h = std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y);
  // Both sides must be positive, or two negative extents would multiply to a false area. The
  // product is formed in 64 bits.
  return w > 0 && h > 0 ? int64_t{w} * h : 0;
}

// The gap between two rectangles along one axis (0 where they meet).
int64_t Apart(int a0, int a1, int b0, int b1) {
  if (a1 <= b0) return b0 - a1;
  if (b1 <= a0) return a0 - b1;
  return 0;
}

int64_t DistanceSquared(const ScreenRect& a, const ScreenRect& b) {
  const int64_t dx = Apart(a.x, a.Right(), b.x, b.Right()), dy = Apart(a.y, a.Bottom(), b.y, b.Bottom());
  return dx * dx + dy * dy;
}

// start moved as little as it takes to put length within [low, high);
// the low end wins when it does not fit.
int Within(int start, int length, int low, int high) {
  // For start 1900 and length 200 within 0 to 1920 this gives 1720. With length 2000 the inner min
  // gives -80 and the outer max brings it back to 0, so the order of the two matters.
  return std::max(std::min(start, high - length), low);
}

ScreenRect Inside(ScreenRect r, const ScreenRect& area) {
  r.x = Within(r.x, r.width, area.x, area.Right());
  r.y = Within(r.y, r.height, area.y, area.Bottom());
  return r;
}

}  // namespace

// The largest shared area wins, and only when nothing is shared does the smallest distance decide.
// Both comparisons are strict, so the earlier entry wins a tie.
int AreaOf(const ScreenRect& r, const std::vector<ScreenRect>& areas) {
  int best = -1;
  int64_t most = 0, nearest = INT64_MAX;
  for (size_t i = 0; i < areas.size(); ++i) {
    const int64_t shared = Overlap(r, areas[i]);
    if (shared > most) {
      most = shared;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
  for (size_t i = 0; i < areas.size(); ++i) {
    const int64_t d = DistanceSquared(r, areas[i]);
    if (d < nearest) {
      nearest = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height,
                        const std::vector<ScreenRect>& workAreas) {
  const int index = AreaOf(owner, workAreas);
  if (index < 0) return {owner.x + (owner.width - width) / 2, owner.y + (owner.height - height) / 2};
  const ScreenRect& area = workAreas[static_cast<size_t>(index)];
  // Level with the owner's top beside it, with its left edge above or below.
  const ScreenRect sides[] = {
      {owner.Right() + kBesideGap, owner.y, width, height},
      {owner.x - kBesideGap - width, owner.y, width, height},
      {owner.x, owner.Bottom() + kBesideGap, width, height},
      {owner.x, owner.y - kBesideGap - height, width, height},
  };
  ScreenRect best{};
  int64_t leastCovered = INT64_MAX;
  for (const ScreenRect& side : sides) {
    // Slid along the owner's side as far as the work area needs.
    const ScreenRect placed = Inside(side, area);
    const int64_t covered = Overlap(placed, owner);
    // The order of sides is the order of preference: the first that leaves the owner uncovered
    // after sliding is taken. An owner near the right edge pushes the first candidate back over
    // itself, so the left side is tried next.
    if (covered == 0) return {placed.x, placed.y};
    if (covered < leastCovered) {
      leastCovered = covered;
      best = placed;
    }
  }
  return {best.x, best.y};
}

ScreenPoint KeepOnMonitors(const ScreenRect& r, const std::vector<ScreenRect>& monitors,
                           const std::vector<ScreenRect>& workAreas) {
  // At least 1, since with 0 the test below would hold for a monitor the rectangle does not touch.
  // A 400 by 100 window stays put once 10000 of its 40000 pixels lie on a single monitor; shares
  // on several are not added up.
  const int64_t whole = int64_t{std::max(r.width, 1)} * std::max(r.height, 1);
  for (const ScreenRect& m : monitors)
    if (Overlap(r, m) * 4 >= whole) return {r.x, r.y};
  const int index = AreaOf(r, monitors);
  if (index < 0) return {r.x, r.y};
  const size_t i = static_cast<size_t>(index);
  // Work areas are matched to monitors by index, with the monitor's full bounds used where the
  // list is shorter.
  const ScreenRect placed = Inside(r, i < workAreas.size() ? workAreas[i] : monitors[i]);
  return {placed.x, placed.y};
}

MonitorOffset OffsetOnMonitor(const ScreenPoint& p, const std::vector<ScreenRect>& monitors) {
  // A size of 1 by 1 gives the point an area to overlap with. A point off every monitor goes to
  // the nearest one, so its offset can be negative.
  const int index = AreaOf({p.x, p.y, 1, 1}, monitors);
  if (index < 0) return {-1, p.x, p.y};
  const ScreenRect& m = monitors[static_cast<size_t>(index)];
  return {index, p.x - m.x, p.y - m.y};
}

}  // namespace kivo
