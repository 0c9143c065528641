/*
 * Lays out a tip's text for its skin and paints the whole tip as a picture. LayOutTip breaks the
 * paragraphs into positioned lines and decides how far the background must grow; ComposeTip then
 * paints from that layout, so both need the same skin. The layout is in unscaled pixels, and the
 * device scale enters only while painting. PlainTipBackground draws a panel sized from the skin's
 * own positions.
 */
#include "ui/tip_picture.h"

#include "core/line_break.h"
#include "core/utf16.h"
#include "platform/canvas.h"
#include "ui/skin_font.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// Room the shipped skins keep between the button's frame and the footer's
// top edge, and between the footer and the last line of text.
constexpr int kFooterAboveFrame = 11;
constexpr int kGapAboveFooter = 6;
// Both the wrapping width and the bar's position are derived from this, so changing it moves text
// breaks as well as the bar.
constexpr int kScrollBarWidth = 4;

}  // namespace

// Growth is limited by maxHeight; a maxHeight at or below the background's height allows none, and
// the text beyond the view is then left to scrolling.
TipLayout LayOutTip(const KivoTipSkin& skin, const std::vector<TipParagraph>& paragraphs, int maxHeight) {
  TipLayout out;
  out.width = skin.m_bgWidth;
  out.height = skin.m_bgHeight;
  out.buttonY = skin.m_buttonY;
  out.viewTop = skin.m_textY;
  // Nothing is painted here: the one-pixel picture only provides a context to measure text with.
  kivo::Picture scratch(1, 1);
  platform::Canvas canvas(scratch);
  wxGraphicsContext* gc = canvas.Context();
  // Without a context the caller gets the background's size and the button's place, but no lines.
  if (!gc) return out;
  gc->SetFont(ToWxFont(skin.m_textFont), ToWxColour(skin.m_textColour));
  double em = 0, unused = 0;
  // The sample mixes an ideograph with a capital and a descender, so one line height suits mixed
  // text.
  gc->GetTextExtent(wxS("国Ag"), &unused, &out.lineHeight);
  gc->GetTextExtent(wxS("国"), &em, &unused);
  const auto measure = [&](std::u16string_view s) {
    double w = 0, h = 0;
    gc->GetTextExtent(FromUtf16(s), &w, &h);
    return w;
  };

  // The skin's characters per line give the width of its text area; the
  // text itself is broken by its pixels.
  const double widest = std::max(1.0, skin.m_bgWidth - skin.m_textX - 2.0 * kScrollBarWidth);
  // With 20 characters of 16 pixels the width is 320, unless the background leaves less beside the
  // bar. Without a character count, the left margin is repeated on the right.
  out.textWidth = skin.m_wrapChars >= 1 ? std::min(widest, skin.m_wrapChars * em)
                                        : std::max(1.0, skin.m_bgWidth - 2.0 * skin.m_textX);
  double y = 0;
  for (const TipParagraph& p : paragraphs) {
    const double lead = p.lead.empty() ? 0 : measure(ToUtf16(p.lead));
    // Every line of a paragraph starts after its lead, so the wrapping width shrinks by the lead
    // and continuation lines align under the first.
    std::vector<std::u16string> lines =
        BreakLines(ToUtf16(p.text), std::max(1.0, out.textWidth - lead), measure);
    // An empty paragraph still takes up one line's height.
    if (lines.empty()) lines.emplace_back();
    if (!p.lead.empty()) out.lines.push_back({0, y, p.lead});
    for (const std::u16string& line : lines) {
      out.lines.push_back({lead, y, FromUtf16(line)});
      y += out.lineHeight;
    }
  }
  out.textHeight = y;

  // The text area reaches down to the footer above the button (or near the
  // picture's bottom when the button is not below the text).
  const bool buttonBelow = skin.m_buttonY > skin.m_textY;
  const int footTop = buttonBelow ? skin.m_buttonY - 4 - kFooterAboveFrame : skin.m_bgHeight - 8;
  const int textBottom = buttonBelow ? footTop - kGapAboveFooter : footTop;
  // At least one line stays visible, even when the skin leaves less room than that.
  const int baseView = std::max(textBottom - skin.m_textY, static_cast<int>(std::ceil(out.lineHeight)));
  out.stretchTop = std::clamp(skin.m_textY, 0, skin.m_bgHeight);
  out.stretchBottom = std::clamp(footTop, 0, skin.m_bgHeight);
  // With a background 240 high, maxHeight 260, a base view of 119 and text 150 high, 31 more rows
  // are wanted but only 20 granted: the view becomes 139 and the picture 260.
  const int room = std::max(0, maxHeight - skin.m_bgHeight);
  if (out.stretchBottom > out.stretchTop)
    out.grow = std::clamp(static_cast<int>(std::ceil(out.textHeight)) - baseView, 0, room);
  out.viewHeight = baseView + out.grow;
  out.height = skin.m_bgHeight + out.grow;
  // The button lies below the stretched band and moves down with it; a button not below the text
  // stays put.
  if (buttonBelow) out.buttonY += out.grow;
  return out;
}

TipPicture ComposeTip(const KivoTipSkin& skin, const TipLayout& layout, double scroll, int deviceScale) {
  TipPicture out;
  // A scale below 1 counts as 1, so the picture never shrinks below the layout's size.
  const int ds = std::max(deviceScale, 1);
  out.picture = kivo::Picture(layout.width * ds, layout.height * ds);
  platform::Canvas canvas(out.picture);
  wxGraphicsContext* gc = canvas.Context();
  if (!gc) return out;
  const auto grown = [&](const kivo::Picture& bg, int k) {
    // The band's bounds are in unscaled pixels, so k converts them to the rows of the background
    // being stretched.
    return StretchRows(bg, layout.stretchTop * k, layout.stretchBottom * k, layout.grow * k);
  };
  if (ds == 2 && skin.m_background2x.IsOk()) {
    // Drawn before the context is scaled, because this background already has two pixels for each
    // unscaled one. Any other case draws the ordinary background under the scale.
    if (layout.grow > 0)
      canvas.DrawPicture(grown(skin.m_background2x, 2), 0, 0);
    else
      canvas.DrawPicture(skin.m_background2x, 0, 0);
    gc->Scale(ds, ds);
  } else {
    gc->Scale(ds, ds);
    if (layout.grow > 0)
      canvas.DrawPicture(grown(skin.m_background, 1), 0, 0);
    else
      canvas.DrawPicture(skin.m_background, 0, 0);
  }

  const wxColour textColour = ToWxColour(skin.m_textColour);
  gc->SetFont(ToWxFont(skin.m_textFont), textColour);
  // A scroll position kept from a longer text or smaller view is brought back into range here.
  const double top = std::clamp(scroll, 0.0, layout.MaxScroll());
  const bool scrolls = layout.MaxScroll() > 0;
  // The saved state confines the clip to the text; the bar, title and button are drawn after it is
  // restored.
  gc->PushState();
  if (scrolls) gc->Clip(0, layout.viewTop, layout.width, layout.viewHeight);
  for (const TipLayout::Line& line : layout.lines) {
    const double y = layout.viewTop + line.y - top;
    if (line.text.empty() || y + layout.lineHeight < layout.viewTop ||
        (scrolls && y > layout.viewTop + layout.viewHeight))
      continue;
    gc->DrawText(line.text, skin.m_textX + line.x, y);
  }
  gc->PopState();

  if (scrolls) {
    // The scroll bar right of the text: a faint track and the shown part.
    const double x =
        std::min(skin.m_textX + layout.textWidth + kScrollBarWidth, layout.width - 2.0 * kScrollBarWidth);
    const double h = layout.viewHeight;
    // The thumb's share of the track is the view's share of the text: a view of 100 over text of
    // 400 gives 25. The minimum of 12 keeps it visible for very long texts.
    const double thumb = std::max(h * h / layout.textHeight, 12.0);
    // The thumb travels only the track left over by its own height, so it ends exactly at the
    // bottom at full scroll.
    const double at = layout.viewTop + (h - thumb) * top / layout.MaxScroll();
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(wxColour(textColour.Red(), textColour.Green(), textColour.Blue(), 40)));
    gc->DrawRoundedRectangle(x, layout.viewTop, kScrollBarWidth, h, kScrollBarWidth / 2.0);
    gc->SetBrush(wxBrush(wxColour(textColour.Red(), textColour.Green(), textColour.Blue(), 150)));
    gc->DrawRoundedRectangle(x, at, kScrollBarWidth, thumb, kScrollBarWidth / 2.0);
  }

  if (skin.m_hasTitle) {
    gc->SetFont(ToWxFont(skin.m_titleFont), ToWxColour(skin.m_titleColour));
    gc->DrawText(ShownTitle(skin), skin.m_titleX, skin.m_titleY);
  }

  const wxString caption = ShownButtonText(skin);
  gc->SetFont(ToWxFont(skin.m_buttonFont), ToWxColour(skin.m_buttonColour));
  // Measured before the frame is made, since the frame follows the caption's size; the caller
  // receives both measurements too.
  gc->GetTextExtent(caption, &out.buttonTextWidth, &out.buttonTextHeight);
  gc->DrawText(caption, skin.m_buttonX, layout.buttonY);
  const FrameRect frame =
      ButtonFrame(skin.m_buttonX, layout.buttonY, out.buttonTextWidth, out.buttonTextHeight);
  gc->SetPen(wxPen(ToWxColour(skin.m_buttonColour), 2));
  gc->SetBrush(*wxTRANSPARENT_BRUSH);
  gc->DrawRectangle(frame.x, frame.y, frame.width, frame.height);
  return out;
}

kivo::Picture PlainTipBackground(const KivoTipSkin& skin) {
  // The lower limits also absorb negative or tiny skin positions, and the upper one stops huge
  // positions from demanding a huge picture.
  const auto side = [](int v, int least) { return std::clamp(v, least, kivo::Picture::kMaxSide / 4); };
  const int width = side(std::max({skin.m_textX + 300, skin.m_buttonX + 100, skin.m_titleX + 240}), 320);
  const int height = side(std::max({skin.m_textY + 120, skin.m_buttonY + 40, skin.m_titleY + 60}), 200);
  kivo::Picture panel(width, height);
  {
    platform::Canvas canvas(panel);
    if (wxGraphicsContext* gc = canvas.Context()) {
      // Dark under light text, light under dark text, as the skin's own
      // picture would have been.
      const kivo::Rgba& ink = skin.m_textColour;
      // The weights add up to 1000, hence the scaled threshold. Pure green gives 149685 and counts
      // as light, so the panel is dark; pure red gives 76245 and gets the light panel.
      const bool lightInk = 299 * ink.red + 587 * ink.green + 114 * ink.blue > 128 * 1000;
      gc->SetPen(wxPen(wxColour(128, 128, 128, 255), 1));
      gc->SetBrush(wxBrush(lightInk ? wxColour(32, 36, 44, 245) : wxColour(250, 248, 240, 250)));
      gc->DrawRoundedRectangle(0.5, 0.5, width - 1.0, height - 1.0, 10);
    }
  }
  // The inner block has ended the canvas by now, so no drawing follows the mark.
  panel.MarkDirty();
  return panel;
}

TipPicture ComposeTip(const KivoTipSkin& skin, const wxString& text, int deviceScale) {
  // A maxHeight of 0 keeps the background's own height; longer text shows from its top with the
  // scroll bar.
  return ComposeTip(skin, LayOutTip(skin, TipParagraphsOf(text, wxS("(提醒时间: %.2d:%.2d)")), 0), 0,
                    deviceScale);
}

}  // namespace kivo
