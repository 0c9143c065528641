#include "ui/clock_picture.h"

#include "core/time_text.h"
#include "platform/canvas.h"
#include "ui/skin_font.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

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

bool TextsChangeWithinMinute(const KivoSkin& skin, const std::tm& tm) {
  // Any conversion showing seconds (%S, %T, %X, %c, %s...) tells two
  // seconds apart.
  std::tm early = tm, late = tm;
  early.tm_sec = 17;
  late.tm_sec = 43;
  return ClockTexts(skin, early) != ClockTexts(skin, late);
}

kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::tm& tm) {
  return ComposeClock(skin, background, zoom, ClockTexts(skin, tm));
}

kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::vector<wxString>& texts, int deviceScale,
                           const kivo::Picture* sharper) {
  return ClockComposer().Compose(skin, background, zoom, texts, deviceScale, sharper);
}

namespace {

bool SameLook(const SkinElement& a, const SkinElement& b) {
  return a.font.faceName == b.font.faceName && a.font.pointSize == b.font.pointSize &&
         a.font.weight == b.font.weight && a.font.style == b.font.style && a.colour == b.colour &&
         a.x == b.x && a.y == b.y && a.align == b.align;
}

}  // namespace

ClockComposer::Layer ClockComposer::DrawLayer(const SkinElement& el, double zoom, const wxString& text,
                                              PictureSize size, wxFont font) {
  Layer layer{el, zoom, text, size, kivo::Picture(), 0, 0, font.IsOk() ? font : ToWxFont(el.font)};
  if (text.empty()) return layer;
  // Measured under the same scale as it is drawn: hinted metrics depend on it.
  kivo::Picture probe(1, 1);
  platform::Canvas measure(probe);
  wxGraphicsContext* gc = measure.Context();
  if (!gc) return layer;
  gc->Scale(zoom, zoom);
  const platform::CanvasText laidOut(measure, text, layer.font);
  const double width = laidOut.Width(), height = laidOut.Height();
  const double left = el.x - width * el.align, top = el.y;

  // Ink may reach past the text's box (italics, accents): a margin of half a
  // line keeps it. Only what lands on the picture is kept.
  const double margin = std::ceil(height * zoom / 2) + 2;
  const auto clampToInt = [](double v, int lo, int hi) {
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, double(lo), double(hi))) : lo;
  };
  const int x0 = clampToInt(std::floor(left * zoom - margin), 0, size.width);
  const int y0 = clampToInt(std::floor(top * zoom - margin), 0, size.height);
  const int x1 = clampToInt(std::ceil((left + width) * zoom + margin), 0, size.width);
  const int y1 = clampToInt(std::ceil((top + height) * zoom + margin), 0, size.height);
  if (x1 <= x0 || y1 <= y0) return layer;

  layer.picture = kivo::Picture(x1 - x0, y1 - y0);
  layer.x = x0;
  layer.y = y0;
  platform::Canvas canvas(layer.picture);
  gc = canvas.Context();
  if (!gc) return layer;
  // Whole-pixel shifts only, so every glyph lands exactly where it would on
  // the picture itself.
  gc->Translate(-x0, -y0);
  gc->Scale(zoom, zoom);
  laidOut.Draw(canvas, left, top, ToWxColour(el.colour));
  return layer;
}

kivo::Picture ClockComposer::Compose(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                                     const std::vector<wxString>& texts, int deviceScale,
                                     const kivo::Picture* sharper) {
  const int ds = std::max(deviceScale, 1);
  // Whole logical pixels, so the window's size is the same at every scale.
  const PictureSize logical = ScaledSize(background.Width(), background.Height(), zoom);
  const PictureSize size{logical.width * ds, logical.height * ds};
  // Everything, the texts too, is laid out and drawn at the screen's pixels.
  const double scale = zoom * ds;
  kivo::Picture picture = m_spare.Width() == size.width && m_spare.Height() == size.height
                              ? std::move(m_spare)
                              : kivo::Picture(size.width, size.height);
  m_spare = kivo::Picture();
  platform::Canvas canvas(picture);
  wxGraphicsContext* gc = canvas.Context();
  if (!gc) return picture;
  gc->Scale(scale, scale);
  // Replaces whatever a reused picture held.
  if (ds > 1 && sharper && sharper->Width() == background.Width() * ds &&
      sharper->Height() == background.Height() * ds) {
    gc->PushState();
    gc->Scale(1.0 / ds, 1.0 / ds);
    canvas.FillWithPicture(*sharper, 0, 0);
    gc->PopState();
  } else {
    canvas.FillWithPicture(background, 0, 0);
  }

  std::vector<Layer> layers;
  size_t next = 0;
  for (const SkinElement& el : skin.m_elements) {
    if (!el.shown) continue;
    if (next >= texts.size()) break;
    const wxString& text = texts[next];
    Layer* kept = next < m_layers.size() ? &m_layers[next] : nullptr;
    ++next;
    const bool sameLook = kept && SameLook(kept->element, el);
    if (sameLook && kept->zoom == scale && kept->text == text && kept->size.width == size.width &&
        kept->size.height == size.height)
      layers.push_back(std::move(*kept));
    else
      layers.push_back(DrawLayer(el, scale, text, size, sameLook ? kept->font : wxFont()));
    canvas.DrawPixels(layers.back().picture, layers.back().x, layers.back().y);
  }
  m_layers = std::move(layers);
  return picture;
}

}  // namespace kivo
