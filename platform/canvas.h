#pragma once
// Canvas: the toolkit's anti-aliased 2-D graphics context drawing straight
// into a Picture, so the composed pixels need no copy or conversion.

#include "core/picture.h"

#include <memory>

class wxGraphicsContext;

namespace kivo::platform {

class Canvas {
 public:
  // Draws into target, which must outlive the canvas.
  explicit Canvas(kivo::Picture& target);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // nullptr when the target is empty.
  wxGraphicsContext* Context() { return m_gc.get(); }
  // Draws a picture with its own alpha at (x, y) under the context's
  // current transformation.
  void DrawPicture(const kivo::Picture& picture, double x, double y);
  // Like DrawPicture, but every pixel of the target takes the picture's
  // (edge pixels reach beyond it), whatever the target held before.
  void FillWithPicture(const kivo::Picture& picture, double x, double y);
  // Draws a picture with its own alpha at pixel (x, y) of the target,
  // whatever the current transformation: a plain blend, no filtering.
  void DrawPixels(const kivo::Picture& picture, int x, int y);

 private:
  void Paint(const kivo::Picture& picture, double x, double y, bool replace);

  kivo::Picture& m_target;
  std::unique_ptr<wxGraphicsContext> m_gc;
};

}  // namespace kivo::platform
