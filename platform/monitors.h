#pragma once
// The monitors of the desktop as the toolkit's display server reports them
// (RandR on X11): the work area of the one holding a point, or the pointer;
// all of them.

#include <vector>

namespace kivo::platform {

struct WorkArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The work area (less panels) of the monitor holding the point; false when
// no monitor holds it.
bool WorkAreaAt(int x, int y, WorkArea& area);
// The same for the monitor under the pointer, or the primary one when the
// pointer cannot be found.
WorkArea WorkAreaOfPointer();

struct Monitor {
  WorkArea geometry;  // the whole monitor
  WorkArea workArea;  // less panels
};
// Every monitor; none without a display.
std::vector<Monitor> Monitors();

}  // namespace kivo::platform
