#include "core/picture.h"

#include <cairo.h>

#include <utility>

namespace kivo {

Picture::Picture(int width, int height) {
  if (width <= 0 || height <= 0) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  m_surface = s;  // cairo clears new image surfaces to transparent
}

Picture::~Picture() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

Picture::Picture(Picture&& other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = std::exchange(other.m_surface, nullptr);
  }
  return *this;
}

Picture Picture::LoadPng(const std::string& path) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_width(s) <= 0 || cairo_image_surface_get_height(s) <= 0) {
    cairo_surface_destroy(s);
    return p;
  }
  // Everything else works on ARGB32; a PNG without alpha loads as RGB24.
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    Picture converted(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    if (converted.IsOk()) {
      cairo_t* cr = cairo_create(converted.m_surface);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    cairo_surface_destroy(s);
    return converted;
  }
  p.m_surface = s;
  return p;
}

Picture Picture::LoadSharperPng(const std::string& path, int scale, const Picture& base) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (!base.IsOk() || scale < 2 || dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return Picture();
  Picture sharp = LoadPng(path.substr(0, dot) + "@" + std::to_string(scale) + "x" + path.substr(dot));
  if (sharp.Width() != base.Width() * scale || sharp.Height() != base.Height() * scale) return Picture();
  return sharp;
}

int Picture::Width() const { return m_surface ? cairo_image_surface_get_width(m_surface) : 0; }
int Picture::Height() const { return m_surface ? cairo_image_surface_get_height(m_surface) : 0; }
int Picture::Stride() const { return m_surface ? cairo_image_surface_get_stride(m_surface) : 0; }

const uint8_t* Picture::Data() const {
  if (!m_surface) return nullptr;
  cairo_surface_flush(m_surface);
  return cairo_image_surface_get_data(m_surface);
}

uint8_t* Picture::Data() {
  if (!m_surface) return nullptr;
  cairo_surface_flush(m_surface);
  return cairo_image_surface_get_data(m_surface);
}

void Picture::MarkDirty() {
  if (m_surface) cairo_surface_mark_dirty(m_surface);
}

uint8_t Picture::AlphaAt(int x, int y) const {
  if (!m_surface || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  const auto* row = reinterpret_cast<const uint32_t*>(Data() + y * Stride());
  return static_cast<uint8_t>(row[x] >> 24);
}

}  // namespace kivo
