#pragma once
// Canvas: the toolkit's anti-aliased 2-D graphics context drawing straight
// into a Picture, so the composed pixels need no copy or conversion.

#include "core/picture.h"
#include "core/pixel_regions.h"

#include <memory>

class wxColour;
class wxFont;
class wxGraphicsContext;
class wxString;
typedef struct _PangoLayout PangoLayout;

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
  // The same, limited to the target's pixels inside within.
  void DrawPixels(const kivo::Picture& picture, int x, int y, const kivo::PixelRect& within);

 private:
  void Paint(const kivo::Picture& picture, double x, double y, bool replace);

  kivo::Picture& m_target;
  std::unique_ptr<wxGraphicsContext> m_gc;
};

// A text laid out once in a font, as the context's own text drawing would
// lay it out: measured on one canvas, then drawn on any canvas of the same
// scale without being laid out again.
class CanvasText {
 public:
  CanvasText(Canvas& canvas, const wxString& text, const wxFont& font);
  ~CanvasText();
  CanvasText(const CanvasText&) = delete;
  CanvasText& operator=(const CanvasText&) = delete;

  // Another text in the same font on the same canvas: the layout and what
  // it found of the font are kept, only the text is laid out.
  void SetText(const wxString& text);

  // The text's box in whole pixels of the canvas's user space.
  double Width() const { return m_width; }
  double Height() const { return m_height; }
  // Draws it with the box's top-left at (x, y) in user space.
  void Draw(Canvas& canvas, double x, double y, const wxColour& colour) const;

 private:
  void Measure();

  struct Setting;  // what the layout was made for
  PangoLayout* m_layout = nullptr;
  std::unique_ptr<Setting> m_setting;
  double m_width = 0;
  double m_height = 0;
};

}  // namespace kivo::platform
