#include "platform/canvas.h"

#include <cairo.h>
#include <wx/graphics.h>

namespace kivo::platform {

Canvas::Canvas(kivo::Picture& target) : m_target(target) {
  if (!target.IsOk()) return;
  cairo_t* cr = cairo_create(target.Surface());
  wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
  if (renderer) m_gc.reset(renderer->CreateContextFromNativeContext(cr));
  cairo_destroy(cr);  // the context keeps its own reference
  if (m_gc) m_gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}

Canvas::~Canvas() {
  m_gc.reset();
  if (m_target.IsOk()) cairo_surface_flush(m_target.Surface());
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
  if (replace) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, picture.Surface(), x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Scaled pictures keep crisp outer edges instead of fading into nothing.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Canvas::DrawPixels(const kivo::Picture& picture, int x, int y) {
  if (!m_gc || !picture.IsOk()) return;
  auto* cr = static_cast<cairo_t*>(m_gc->GetNativeContext());
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, picture.Surface(), x, y);
  cairo_rectangle(cr, x, y, picture.Width(), picture.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace kivo::platform
