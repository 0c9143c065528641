/*
 * Asks GDK anew on each call and keeps nothing between calls. WorkAreaOfPointer passes the
 * pointer's position to WorkAreaAt, which looks for the monitor whose whole geometry holds the
 * point but hands back that monitor's work area. Without a default display the answers are false,
 * a zero area and an empty list.
 */
#include "platform/monitors.h"

#include <gdk/gdk.h>

namespace kivo::platform {
namespace {

WorkArea Of(GdkMonitor* monitor) {
  GdkRectangle r{};
  gdk_monitor_get_workarea(monitor, &r);
  return {r.x, r.y, r.width, r.height};
}

WorkArea GeometryOf(GdkMonitor* monitor) {
  GdkRectangle g{};
  gdk_monitor_get_geometry(monitor, &g);
  return {g.x, g.y, g.width, g.height};
}

}  // namespace

// Asked of GDK itself: the toolkit's own display list counts Xinerama
// screens, and a desktop of several RandR outputs is one such screen.
bool WorkAreaAt(int x, int y, WorkArea& area) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return false;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(display, i);
    const WorkArea g = GeometryOf(m);
    // The right and bottom edges are exclusive, so neighbours never share a point: with a monitor
    // 1920 wide at x 0, 1919 is inside and 1920 is not.
    if (x >= g.x && x < g.x + g.width && y >= g.y && y < g.y + g.height) {
      area = Of(m);
      return true;
    }
  }
  return false;
}

WorkArea WorkAreaOfPointer() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return {};
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  WorkArea area;
  if (pointer) {
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    if (WorkAreaAt(x, y, area)) return area;
  }
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  if (!primary && gdk_display_get_n_monitors(display) > 0) primary = gdk_display_get_monitor(display, 0);
  // With no monitor at all, area is still zero, since WorkAreaAt writes it only on success.
  return primary ? Of(primary) : area;
}

std::vector<Monitor> Monitors() {
  std::vector<Monitor> all;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return all;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(display, i);
    all.push_back({GeometryOf(m), Of(m)});
  }
  return all;
}

}  // namespace kivo::platform
