#pragma once
// Laying out the reminder pop-up: breaking the text into lines and the
// button's close area.

#include <wx/string.h>

namespace kivo {

// Every line that ends with a line feed is cut into pieces of n UTF-16 code
// units (a line of exactly n stays whole); the text after the last line feed
// is left as it is. A surrogate pair is never cut: such a piece ends one unit
// early. n below 1 breaks nothing.
wxString BreakTipText(const wxString& text, int n);

// Whether a click at (x, y) lands in the button's close area: the drawn
// frame, reaching 10 pixels further right and 4 further down (strictly inside).
bool InCloseArea(double x, double y, int buttonX, int buttonY, double textWidth, double textHeight);

// The frame drawn around the button caption.
struct FrameRect {
  double x, y, width, height;
};
FrameRect ButtonFrame(int buttonX, int buttonY, double textWidth, double textHeight);

// The pop-up's text with each line that is one of the clock's time trailers,
// "(提醒时间: HH:MM)", written in format (which takes the hour and the minute
// as two ints) instead; other lines stay as they are. The clock's text itself
// keeps its own trailers (a snooze reads them): only the shown text changes.
wxString RewriteReminderTrailers(const wxString& text, const wxString& format);

// The sample text the pop-up shows while its skin is edited, in the user's
// language.
wxString TipSampleText();

}  // namespace kivo
