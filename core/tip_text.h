#pragma once
// Laying out the reminder pop-up: its paragraphs and the button's close
// area.

#include "core/tip_handoff.h"

#include <wx/string.h>

#include <vector>

namespace kivo {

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

// One paragraph of the pop-up: a list item ("1、" as its lead, its text
// broken beside it, lines under the text, not under the lead) or a line.
struct TipParagraph {
  wxString lead;
  wxString text;

  bool operator==(const TipParagraph& o) const { return lead == o.lead && text == o.text; }
};

// The reminders handed over whole: for each group its texts (numbered
// "1、", "2、" … when there are several, as the clock numbers them) and then
// its trailer in format (hour and minute as two ints).
std::vector<TipParagraph> TipParagraphsOf(const std::vector<TipGroup>& groups, const wxString& format);
// A plain text (the block's, or the editor's sample): each line one
// paragraph, a leading number with "、" as its lead, the trailer lines in
// format.
std::vector<TipParagraph> TipParagraphsOf(const wxString& text, const wxString& format);

// The sample text the pop-up shows while its skin is edited, in the user's
// language.
wxString TipSampleText();

}  // namespace kivo
