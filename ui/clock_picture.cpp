#include "ui/clock_picture.h"

#include "core/time_text.h"
#include "platform/canvas.h"
#include "ui/skin_font.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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

ClockComposer::ClockComposer() : m_probe(1, 1) {}

ClockComposer::~ClockComposer() = default;

kivo::Picture PlainBackground(const KivoSkin& skin, const std::tm& tm) {
  const std::vector<wxString> texts = ClockTexts(skin, tm);
  kivo::Picture probe(1, 1);
  platform::Canvas measure(probe);
  double left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  size_t i = 0;
  for (const SkinElement& el : skin.m_elements) {
    if (!el.shown) continue;
    const wxString& text = i < texts.size() ? texts[i] : wxString();
    ++i;
    if (text.empty() || !measure.Context()) continue;
    const platform::CanvasText laidOut(measure, text, ToWxFont(el.font));
    // Room for a longer weekday or month name than this time's.
    const double w = laidOut.Width(), h = laidOut.Height(), pad = w * 0.15 + 10;
    const double x0 = el.x - w * el.align - pad, x1 = el.x - w * el.align + w + pad;
    const double y0 = el.y - 6, y1 = el.y + h + 6;
    left = any ? std::min(left, x0) : x0;
    top = any ? std::min(top, y0) : y0;
    right = any ? std::max(right, x1) : x1;
    bottom = any ? std::max(bottom, y1) : y1;
    any = true;
  }
  if (!any) right = 160, bottom = 40;  // still something to right-click
  const auto side = [](double v) {
    return static_cast<int>(std::clamp(std::ceil(v), 16.0, double(kivo::Picture::kMaxSide / 2)));
  };
  kivo::Picture panel(side(right), side(bottom));
  {
    platform::Canvas canvas(panel);
    if (wxGraphicsContext* gc = canvas.Context()) {
      const double x = std::max(0.0, left), y = std::max(0.0, top);
      gc->SetPen(*wxTRANSPARENT_PEN);
      gc->SetBrush(wxBrush(wxColour(24, 24, 24, 176)));
      gc->DrawRoundedRectangle(x, y, panel.Width() - x, panel.Height() - y, 10);
    }
  }
  panel.MarkDirty();
  return panel;
}

platform::Canvas* ClockComposer::MeasureCanvas(double zoom) {
  if (!m_measure || m_measureZoom != zoom) {
    m_measure.reset();
    m_measure = std::make_unique<platform::Canvas>(m_probe);
    m_measureZoom = zoom;
    // Measured under the same scale as it is drawn: hinted metrics depend on it.
    if (wxGraphicsContext* gc = m_measure->Context()) gc->Scale(zoom, zoom);
  }
  return m_measure->Context() ? m_measure.get() : nullptr;
}

kivo::Picture ClockComposer::Compose(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                                     const std::vector<wxString>& texts, int deviceScale,
                                     const kivo::Picture* sharper) {
  Update(skin, background, zoom, texts, deviceScale, sharper);
  m_layers.clear();  // drawn over a picture no longer kept
  return std::exchange(m_picture, kivo::Picture());
}

namespace {

bool SameLook(const SkinElement& a, const SkinElement& b) {
  return a.font.faceName == b.font.faceName && a.font.pointSize == b.font.pointSize &&
         a.font.weight == b.font.weight && a.font.style == b.font.style && a.colour == b.colour &&
         a.x == b.x && a.y == b.y && a.align == b.align;
}

}  // namespace

ClockComposer::Layer ClockComposer::DrawLayer(const SkinElement& el, double zoom, const wxString& text,
                                              PictureSize size, wxFont font,
                                              std::unique_ptr<platform::CanvasText> laidOut) {
  Layer layer{el, zoom, text, size, kivo::Picture(), 0, 0, font.IsOk() ? font : ToWxFont(el.font), {}, {}};
  layer.laidOut = std::move(laidOut);
  if (text.empty()) return layer;
  platform::Canvas* measure = MeasureCanvas(zoom);
  if (!measure) return layer;
  if (layer.laidOut)
    layer.laidOut->SetText(text);
  else
    layer.laidOut = std::make_unique<platform::CanvasText>(*measure, text, layer.font);
  const double width = layer.laidOut->Width(), height = layer.laidOut->Height();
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

  if (m_spare.Width() == x1 - x0 && m_spare.Height() == y1 - y0) {
    // The pixels of a layer just replaced, cleared where its text lay,
    // instead of new memory.
    layer.picture = std::move(m_spare);
    kivo::ClearPixels(layer.picture, m_spareInk);
  } else {
    layer.picture = kivo::Picture(x1 - x0, y1 - y0);
  }
  layer.x = x0;
  layer.y = y0;
  {
    platform::Canvas canvas(layer.picture);
    wxGraphicsContext* gc = canvas.Context();
    if (!gc) return layer;
    // Whole-pixel shifts only, so every glyph lands exactly where it would
    // on the picture itself.
    gc->Translate(-x0, -y0);
    gc->Scale(zoom, zoom);
    layer.laidOut->Draw(canvas, left, top, ToWxColour(el.colour));
  }
  layer.ink = kivo::InkedArea(layer.picture);
  return layer;
}

void ClockComposer::MakeBase(const kivo::Picture& source, const BaseKey& key) {
  m_baseKey = key;
  m_base = kivo::Picture();
  // At a scale of 1 the background serves as its own scaled copy.
  if (!key.sharp && key.scale == 1.0 && source.Width() == key.width && source.Height() == key.height) return;
  m_base = kivo::Picture(key.width, key.height);
  platform::Canvas canvas(m_base);
  wxGraphicsContext* gc = canvas.Context();
  if (!gc) return;
  gc->Scale(key.scale, key.scale);
  // The sharper picture has the screen's pixels already.
  if (key.sharp) gc->Scale(1.0 / key.deviceScale, 1.0 / key.deviceScale);
  canvas.FillWithPicture(source, 0, 0);
}

const kivo::Picture& ClockComposer::Update(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                                           const std::vector<wxString>& texts, int deviceScale,
                                           const kivo::Picture* sharper) {
  const int ds = std::max(deviceScale, 1);
  // Whole logical pixels, so the window's size is the same at every scale.
  const PictureSize logical = ScaledSize(background.Width(), background.Height(), zoom);
  const PictureSize size{logical.width * ds, logical.height * ds};
  // Everything, the texts too, is laid out and drawn at the screen's pixels.
  const double scale = zoom * ds;
  const bool sharp = ds > 1 && sharper && sharper->Width() == background.Width() * ds &&
                     sharper->Height() == background.Height() * ds;
  const kivo::Picture& source = sharp ? *sharper : background;
  const kivo::PixelRect whole{0, 0, size.width, size.height};
  if (size.width <= 0 || size.height <= 0) {
    m_picture = kivo::Picture();
    m_layers.clear();
    m_changed = {};
    return m_picture;
  }
  const BaseKey key{source.Version(), scale, ds, sharp, size.width, size.height};
  // A new background, scale or size: everything is drawn again.
  const bool all =
      !(key == m_baseKey) || m_picture.Width() != size.width || m_picture.Height() != size.height;
  if (!(key == m_baseKey)) MakeBase(source, key);
  const kivo::Picture& base = m_base.IsOk() ? m_base : source;
  if (all) m_picture = kivo::Picture(size.width, size.height);

  std::vector<Layer> layers;
  layers.reserve(texts.size());
  kivo::PixelRect dirty;
  size_t next = 0;
  for (const SkinElement& el : skin.m_elements) {
    if (!el.shown) continue;
    if (next >= texts.size()) break;
    const wxString& text = texts[next];
    Layer* kept = next < m_layers.size() ? &m_layers[next] : nullptr;
    ++next;
    const bool sameLook = kept && SameLook(kept->element, el);
    if (sameLook && kept->zoom == scale && kept->text == text && kept->size.width == size.width &&
        kept->size.height == size.height) {
      layers.push_back(std::move(*kept));
      continue;
    }
    const bool sameLayout = sameLook && kept->zoom == scale;
    layers.push_back(DrawLayer(el, scale, text, size, sameLook ? kept->font : wxFont(),
                               sameLayout ? std::move(kept->laidOut) : nullptr));
    const Layer& fresh = layers.back();
    if (kept && kept->Area() == fresh.Area()) {
      // Usually the same box with a digit or two changed: only those pixels
      // are drawn again.
      // Outside both texts' ink both layers are clear.
      const kivo::PixelRect inLayer =
          kivo::ChangedArea(kept->picture, fresh.picture, kivo::Union(kept->ink, fresh.ink));
      dirty = kivo::Union(dirty, {fresh.x + inLayer.x, fresh.y + inLayer.y, inLayer.width, inLayer.height});
    } else {
      dirty = kivo::Union(dirty, fresh.Area());
      if (kept) dirty = kivo::Union(dirty, kept->Area());
    }
    if (kept) {
      m_spare = std::move(kept->picture);
      m_spareInk = kept->ink;
    }
  }
  for (size_t i = next; i < m_layers.size(); ++i) dirty = kivo::Union(dirty, m_layers[i].Area());
  m_layers = std::move(layers);
  m_changed = all ? whole : kivo::Intersection(dirty, whole);
  if (m_changed.width <= 0) return m_picture;

  // The background again under the changed area, then every text over it.
  kivo::CopyPixels(base, m_picture, m_changed);
  platform::Canvas canvas(m_picture);
  for (const Layer& layer : m_layers) canvas.DrawPixels(layer.picture, layer.x, layer.y, m_changed);
  return m_picture;
}

}  // namespace kivo
