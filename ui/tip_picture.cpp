/*
 * Draws a tip as one picture: the background, the wrapped text, then the button's text with a
 * frame around it. Positions stay in the skin's units, and a scale on the graphics context
 * enlarges them to device pixels. The measured size of the button's text is returned with the
 * picture.
 */
#include "ui/tip_picture.h"

#include "core/tip_text.h"
#include "platform/canvas.h"
#include "ui/skin_font.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace kivo {

TipPicture ComposeTip(const KivoTipSkin& skin, const wxString& text, int deviceScale) {
  TipPicture out;
  const int ds = std::max(deviceScale, 1);
  out.picture = kivo::Picture(skin.m_bgWidth * ds, skin.m_bgHeight * ds);
  platform::Canvas canvas(out.picture);
  wxGraphicsContext* gc = canvas.Context();
  if (!gc) return out;
  if (ds == 2 && skin.m_background2x.IsOk()) {
    // Drawn before the scale is set, as it already has the doubled size; the plain background
    // comes after it and is enlarged.
    canvas.DrawPicture(skin.m_background2x, 0, 0);
    gc->Scale(ds, ds);
  } else {
    gc->Scale(ds, ds);
    canvas.DrawPicture(skin.m_background, 0, 0);
  }

  gc->SetFont(ToWxFont(skin.m_textFont), ToWxColour(skin.m_textColour));
  double unused = 0, lineHeight = 0;
  // One sample of Chinese and Latin letters sets the step for every line, so empty lines take up
  // the same height.
  gc->GetTextExtent(wxS("国Ag"), &unused, &lineHeight);
  const wxArrayString lines = wxSplit(BreakTipText(text, skin.m_wrapChars), '\n', '\0');
  double y = skin.m_textY;
  for (const wxString& line : lines) {
    if (!line.empty()) gc->DrawText(line, skin.m_textX, y);
    y += lineHeight;
  }

  gc->SetFont(ToWxFont(skin.m_buttonFont), ToWxColour(skin.m_buttonColour));
  gc->GetTextExtent(skin.m_buttonText, &out.buttonTextWidth, &out.buttonTextHeight);
  gc->DrawText(skin.m_buttonText, skin.m_buttonX, skin.m_buttonY);
  const FrameRect frame =
      ButtonFrame(skin.m_buttonX, skin.m_buttonY, out.buttonTextWidth, out.buttonTextHeight);
  gc->SetPen(wxPen(ToWxColour(skin.m_buttonColour), 2));
  gc->SetBrush(*wxTRANSPARENT_BRUSH);
  gc->DrawRectangle(frame.x, frame.y, frame.width, frame.height);
  return out;
}

}  // namespace kivo
