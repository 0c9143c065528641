/*
 * Draws pictures and text through cairo straight onto a Picture's surface. A Canvas wraps one
 * cairo context in a wxGraphicsContext; its own methods and CanvasText fetch the native context
 * back from it, so all drawing shares one transformation. Each draw sits between cairo_save and
 * cairo_restore to keep its source and operator from leaking into the next. CanvasText keeps a
 * Pango layout between draws and updates it only when scale or font options differ.
 */
#include "platform/canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

namespace kivo::platform {

Canvas::Canvas(kivo::Picture& target) : m_target(target) {
  // An empty target leaves m_gc null, which the drawing methods test before doing anything.
  if (!target.IsOk()) return;
  cairo_t* cr = cairo_create(target.Surface());
  wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
  if (renderer) m_gc.reset(renderer->CreateContextFromNativeContext(cr));
  cairo_destroy(cr);  // the context keeps its own reference
  if (m_gc) m_gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}

Canvas::~Canvas() {
  // The context goes first so that no drawing can follow the flush; only then are the pixels final
  // and the picture marked as changed.
  m_gc.reset();
  if (!m_target.IsOk()) return;
  cairo_surface_flush(m_target.Surface());
  m_target.MarkDirty();  // what was kept of its old pixels is out of date
}

void Canvas::DrawPicture(const kivo::Picture& picture, double x, double y) {
  Paint(picture, x, y, false);
}

void Canvas::FillWithPicture(const kivo::Picture& picture, double x, double y) {
  Paint(picture, x, y, true);
}

void Canvas::Paint(const kivo::Picture& picture, double x, double y, bool replace) {
  if (!m_gc || !picture.IsOk()) return;
  auto* cr = static_cast<cairo_t*>(m_gc->GetNativeContext());
  cairo_save(cr);
  // SOURCE copies alpha as well as colour, so transparent parts of the picture clear the target
  // instead of letting it show through.
  if (replace) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, picture.Surface(), x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Scaled pictures keep crisp outer edges instead of fading into nothing.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Canvas::DrawPixels(const kivo::Picture& picture, int x, int y) {
  DrawPixels(picture, x, y, {x, y, picture.Width(), picture.Height()});
}

void Canvas::DrawPixels(const kivo::Picture& picture, int x, int y, const kivo::PixelRect& within) {
  if (!m_gc || !picture.IsOk()) return;
  // A 10 by 10 picture at (5, 5) limited to {0, 0, 8, 8} leaves {5, 5, 3, 3}; no overlap draws
  // nothing.
  const kivo::PixelRect area = kivo::Intersection(within, {x, y, picture.Width(), picture.Height()});
  if (area.width <= 0 || area.height <= 0) return;
  auto* cr = static_cast<cairo_t*>(m_gc->GetNativeContext());
  cairo_save(cr);
  // Must precede setting the source, because cairo fixes a pattern to the transformation in force
  // at that moment.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, picture.Surface(), x, y);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_fill(cr);
  cairo_restore(cr);
}

namespace {
cairo_t* CairoOf(Canvas& canvas) {
  wxGraphicsContext* gc = canvas.Context();
  return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}
}  // namespace

namespace {

// What of a cairo context a layout made for it depends on: the
// transformation without its offset, and the font options of the context
// and of its surface.
struct LayoutSetting {
  cairo_matrix_t matrix{};
  // Both option objects are owned here and freed in the destructor, which is why copying is ruled
  // out.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_t* surfaceOptions = cairo_font_options_create();

  explicit LayoutSetting(cairo_t* cr) {
    cairo_get_matrix(cr, &matrix);
    // Moving a text does not change its layout, so a context shifted by (40, 10) still compares
    // equal.
    matrix.x0 = matrix.y0 = 0;
    cairo_get_font_options(cr, options);
    cairo_surface_get_font_options(cairo_get_target(cr), surfaceOptions);
  }
  ~LayoutSetting() {
    cairo_font_options_destroy(options);
    cairo_font_options_destroy(surfaceOptions);
  }
  LayoutSetting(const LayoutSetting&) = delete;
  LayoutSetting& operator=(const LayoutSetting&) = delete;
  bool operator==(const LayoutSetting& o) const {
    // Exact comparison is enough: a tiny difference only costs another layout.
    return matrix.xx == o.matrix.xx && matrix.yx == o.matrix.yx && matrix.xy == o.matrix.xy &&
           matrix.yy == o.matrix.yy && cairo_font_options_equal(options, o.options) &&
           cairo_font_options_equal(surfaceOptions, o.surfaceOptions);
  }
};

}  // namespace

struct CanvasText::Setting : LayoutSetting {
  using LayoutSetting::LayoutSetting;
};

// Without a context, a valid font or convertible text, m_layout stays null, the size stays 0, and
// SetText and Draw do nothing.
CanvasText::CanvasText(Canvas& canvas, const wxString& text, const wxFont& font) {
  cairo_t* cr = CairoOf(canvas);
  const wxCharBuffer utf8 = text.utf8_str();
  if (!cr || !font.IsOk() || !utf8) return;
  m_layout = pango_cairo_create_layout(cr);
  m_setting = std::make_unique<Setting>(cr);
  pango_layout_set_font_description(m_layout, font.GetNativeFontInfo()->description);
  // Pango wants the length in bytes, not characters: "时" counts as 3.
  pango_layout_set_text(m_layout, utf8, static_cast<int>(utf8.length()));
  Measure();
}

void CanvasText::SetText(const wxString& text) {
  const wxCharBuffer utf8 = text.utf8_str();
  if (!m_layout || !utf8) return;
  pango_layout_set_text(m_layout, utf8, static_cast<int>(utf8.length()));
  Measure();
}

void CanvasText::Measure() {
  int w = 0, h = 0;
  pango_layout_get_pixel_size(m_layout, &w, &h);
  m_width = w;
  m_height = h;
}

CanvasText::~CanvasText() {
  if (m_layout) g_object_unref(m_layout);
}

void CanvasText::Draw(Canvas& canvas, double x, double y, const wxColour& colour) const {
  cairo_t* cr = CairoOf(canvas);
  if (!cr || !m_layout) return;
  cairo_save(cr);
  // Cairo takes channels from 0 to 1, so 128 becomes about 0.502.
  cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                        colour.Alpha() / 255.0);
  // Pango places the layout's top-left corner, not its baseline, at the current point.
  cairo_move_to(cr, x, y);
  // The same layout serves a context of another surface; told of one, the
  // layout is laid out again even when nothing it depends on changed.
  if (!(Setting(cr) == *m_setting)) pango_cairo_update_layout(cr, m_layout);
  pango_cairo_show_layout(cr, m_layout);
  cairo_restore(cr);
}

}  // namespace kivo::platform
