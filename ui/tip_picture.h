#pragma once
// Composing the reminder pop-up's picture from its skin and text.

#include "core/picture.h"
#include "core/tip_skin.h"

namespace kivo {

struct TipPicture {
  kivo::Picture picture;
  // The button caption's measured size, for the close area.
  double buttonTextWidth = 0;
  double buttonTextHeight = 0;
};

// The background, the text broken into lines at the skin's place, the
// button caption and its 2-pixel frame. For a screen of deviceScale the
// picture has deviceScale times the pixels each way, all drawn at that scale
// (the sharper background when the skin ships one); the caption's size stays
// in the skin's own pixels.
TipPicture ComposeTip(const KivoTipSkin& skin, const wxString& text, int deviceScale = 1);

}  // namespace kivo
