/*
 * Turns windows and monitors into plain rectangles, lets the core functions compute a position,
 * and moves the window there. All coordinates are screen coordinates, with each window's size
 * taken in the same units.
 */
#include "clock/placement.h"

#include "core/tip_handoff.h"
#include "core/window_place.h"
#include "platform/layer_shell.h"
#include "platform/layered_window.h"
#include "platform/monitors.h"

#include <wx/toplevel.h>

#include <vector>

namespace {

// Brings the platform's rectangle into the core's type, for whole monitors as for work areas.
kivo::ScreenRect Of(const kivo::platform::WorkArea& a) {
  return {a.x, a.y, a.width, a.height};
}

// The clock on the screen: its own place, which the toolkit may not know
// while it is hidden, and its size.
kivo::ScreenRect ClockRect(wxTopLevelWindow& clock) {
  int x = 0, y = 0;
  kivo::platform::WindowPlace(&clock, x, y);
  const wxSize size = clock.GetSize();
  return {x, y, size.x, size.y};
}

}  // namespace

void KeepOnMonitors(wxTopLevelWindow& clock, const wxSize& size) {
  std::vector<kivo::ScreenRect> monitors, workAreas;
  for (const kivo::platform::Monitor& m : kivo::platform::Monitors()) {
    monitors.push_back(Of(m.geometry));
    workAreas.push_back(Of(m.workArea));
  }
  kivo::ScreenRect saved = ClockRect(clock);
  // The size the clock will have when shown replaces its present one, which may differ while it is
  // hidden.
  saved.width = size.x;
  saved.height = size.y;
  const kivo::ScreenPoint to = kivo::KeepOnMonitors(saved, monitors, workAreas);
  // An unchanged position causes no move.
  if (to.x != saved.x || to.y != saved.y) kivo::platform::PlaceWindow(&clock, to.x, to.y);
}

void PlaceBesideClock(wxTopLevelWindow& dialog) {
  // Climbs to the topmost window. A dialog without a parent ends at itself and is left where it
  // is.
  wxWindow* top = &dialog;
  while (top->GetParent()) top = top->GetParent();
  auto* clock = dynamic_cast<wxTopLevelWindow*>(top);
  // On Wayland the compositor places dialogs by its own rules.
  if (!clock || clock == &dialog || !kivo::platform::WindowsPlaceable()) return;
  std::vector<kivo::ScreenRect> workAreas;
  for (const kivo::platform::Monitor& m : kivo::platform::Monitors()) workAreas.push_back(Of(m.workArea));
  const wxSize size = dialog.GetSize();
  const kivo::ScreenPoint at = kivo::PlaceBeside(ClockRect(*clock), size.x, size.y, workAreas);
  dialog.Move(at.x, at.y);
}

std::string TipPlaceEntry(wxTopLevelWindow& clock) {
  // The middle by integer division: a clock at x 100 and 201 wide gives 200.
  const kivo::ScreenRect r = ClockRect(clock);
  return std::string(kivo::kTipPlaceVariable) + "=" +
         kivo::FormatTipPlace(r.x + r.width / 2, r.y + r.height / 2);
}
