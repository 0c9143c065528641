#pragma once
// The clock's windows on the monitors: the clock kept on one, and the
// dialogs that preview on it opened beside it.

#include <string>

class wxSize;
class wxTopLevelWindow;

// Moves the clock, of this size when shown, onto the nearest monitor when
// less than a quarter of it is on any (one that is gone, say); a clock on a
// monitor stays where it is.
void KeepOnMonitors(wxTopLevelWindow& clock, const wxSize& size);

// Moves a dialog not yet shown beside the clock it belongs to (the window
// without a parent above it), on the clock's monitor and not covering it.
void PlaceBesideClock(wxTopLevelWindow& dialog);

// The environment entry that tells the pop-up and its editor where the
// clock is (its middle), so that they come up on its monitor.
std::string TipPlaceEntry(wxTopLevelWindow& clock);
