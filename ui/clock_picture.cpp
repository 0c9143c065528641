#include "ui/clock_picture.h"

#include "core/time_text.h"
#include "platform/canvas.h"
#include "ui/skin_font.h"

#include <wx/graphics.h>

namespace kivo {

PictureSize ScaledSize(int bgWidth, int bgHeight, double zoom) {
  return {static_cast<int>(bgWidth * zoom), static_cast<int>(bgHeight * zoom)};
}

std::vector<wxString> ClockTexts(const KivoSkin& skin, const std::tm& tm) {
  std::vector<wxString> texts;
  for (const SkinElement& el : skin.m_elements)
    if (el.shown) texts.push_back(ExpandTimeFormat(el.content, tm));
  return texts;
}

kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::tm& tm) {
  return ComposeClock(skin, background, zoom, ClockTexts(skin, tm));
}

kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::vector<wxString>& texts) {
  const PictureSize size = ScaledSize(background.Width(), background.Height(), zoom);
  kivo::Picture picture(size.width, size.height);
  platform::Canvas canvas(picture);
  wxGraphicsContext* gc = canvas.Context();
  if (!gc) return picture;
  gc->Scale(zoom, zoom);
  canvas.DrawPicture(background, 0, 0);
  size_t next = 0;
  for (const SkinElement& el : skin.m_elements) {
    if (!el.shown) continue;
    if (next >= texts.size()) break;
    const wxString& text = texts[next++];
    if (text.empty()) continue;
    gc->SetFont(ToWxFont(el.font), ToWxColour(el.colour));
    double width = 0, height = 0;
    gc->GetTextExtent(text, &width, &height);
    gc->DrawText(text, el.x - width * el.align, el.y);
  }
  return picture;
}

}  // namespace kivo
