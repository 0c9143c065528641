#pragma once
// Where windows go on a desktop of several monitors: a dialog beside the
// window it belongs to, so that what it previews there stays in sight, and
// a window back onto a monitor when it was left (nearly) off all of them.

#include <vector>

namespace kivo {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;

  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool operator==(const ScreenRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint& o) const { return x == o.x && y == o.y; }
};

// Room left between a window and a dialog put beside it.
constexpr int kBesideGap = 8;

// The index of the area holding most of r, else of the one nearest to it;
// -1 when there are none.
int AreaOf(const ScreenRect& r, const std::vector<ScreenRect>& areas);

// Where a dialog of this size goes: on the work area holding most of owner
// (else the nearest), level with owner right of it, else left, below or
// above: the first side where, slid along owner into the work area, it
// covers nothing of owner; where none does, the side that covers the least.
// Always inside the work area as far as the dialog's size allows (its
// top-left corner first). Without any work area: centred on owner.
ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height,
                        const std::vector<ScreenRect>& workAreas);

// Where a window saved at r shows: at r while at least a quarter of it is
// on one of the monitors; else moved into the work area of the monitor
// nearest to it, as little as it takes. monitors and workAreas go in pairs;
// without any monitor r stays.
ScreenPoint KeepOnMonitors(const ScreenRect& r, const std::vector<ScreenRect>& monitors,
                           const std::vector<ScreenRect>& workAreas);

// A window's top-left corner at p kept as a place on one monitor, the way
// surfaces anchored to a monitor's corner are placed: the monitor holding p
// (else the nearest) and p's distance right of and below its top-left
// corner, negative where p is left of or above it. monitor is -1, and the
// distances p's own, without any monitor.
struct MonitorOffset {
  int monitor = -1;
  int left = 0, top = 0;
  bool operator==(const MonitorOffset& o) const {
    return monitor == o.monitor && left == o.left && top == o.top;
  }
};
MonitorOffset OffsetOnMonitor(const ScreenPoint& p, const std::vector<ScreenRect>& monitors);

}  // namespace kivo
