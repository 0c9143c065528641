#pragma once
// Composing the reminder pop-up's picture from its skin and text.

#include "core/picture.h"
#include "core/tip_skin.h"
#include "core/tip_text.h"

#include <vector>

namespace kivo {

// Where the text goes and how large the pop-up is, in the skin's pixels. The
// pop-up is as wide as the skin's picture and grows downwards with its text:
// the rows between the text's top and the footer (the strip above the
// button) are stretched, the footer and the button move down. Past the
// height allowed, the text scrolls inside the grown text area.
struct TipLayout {
  struct Line {
    double x = 0;  // from the skin's text X
    double y = 0;  // from the top of the text
    wxString text;
  };
  std::vector<Line> lines;
  double lineHeight = 0;
  double textHeight = 0;  // of all the lines
  double textWidth = 0;   // the width lines are broken to
  int width = 0;          // of the window
  int height = 0;
  int grow = 0;        // rows added to the skin's picture
  int stretchTop = 0;  // the skin picture's rows stretched: [top, bottom)
  int stretchBottom = 0;
  int viewTop = 0;  // the text's visible rows: [top, top + height)
  int viewHeight = 0;
  int buttonY = 0;  // the button caption's top, moved with the footer

  double MaxScroll() const { return std::max(0.0, textHeight - viewHeight); }
};

// The layout of these paragraphs for a pop-up at most maxHeight tall (the
// skin's own height when that is more).
TipLayout LayOutTip(const KivoTipSkin& skin, const std::vector<TipParagraph>& paragraphs, int maxHeight);

struct TipPicture {
  kivo::Picture picture;
  // The button caption's measured size, for the close area.
  double buttonTextWidth = 0;
  double buttonTextHeight = 0;
};

// The background (grown as the layout says), the lines scrolled up by
// `scroll` pixels and cut to the text area, a scroll bar when they do not all
// fit, the button caption and its 2-pixel frame. For a screen of deviceScale
// the picture has deviceScale times the pixels each way, all drawn at that
// scale (the sharper background when the skin ships one); the caption's size
// stays in the skin's own pixels.
TipPicture ComposeTip(const KivoTipSkin& skin, const TipLayout& layout, double scroll, int deviceScale = 1);
// A background for a skin whose own picture cannot be used: a rounded panel,
// dark or light against the text's colour, large enough for the title, text
// and button where the skin puts them, so that the reminder can still be read
// and closed.
kivo::Picture PlainTipBackground(const KivoTipSkin& skin);

// A plain text laid out at the skin's own size, unscrolled.
TipPicture ComposeTip(const KivoTipSkin& skin, const wxString& text, int deviceScale = 1);

}  // namespace kivo
