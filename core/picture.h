#pragma once
// Picture: an owned premultiplied ARGB32 image (native byte order), the form
// in which backgrounds are loaded and clock pictures are composed.

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace kivo {

class Picture {
 public:
  Picture() = default;
  // A picture of w x h with every pixel fully transparent; w or h of 0 gives
  // an empty picture.
  Picture(int width, int height);
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Pictures larger than this are refused by their header, before anything
  // is decoded: a few kilobytes of PNG can describe gigabytes of pixels. No
  // clock or pop-up needs more than a 4K screen's worth.
  static constexpr int kMaxSide = 8192;
  static constexpr long kMaxPixels = 4096L * 4096L;
  // Files larger than this are not read at all: twice what the largest
  // picture within those limits takes uncompressed at 16 bits per channel
  // with alpha, so no real PNG of an accepted size comes near it.
  static constexpr uint64_t kMaxFileBytes = 2ull * kMaxPixels * 8;

  // Loads a PNG file with its alpha channel; an empty picture when the file
  // is absent, unreadable, not a regular file, not a PNG or larger than the
  // limits above.
  static Picture LoadPng(const std::string& path);
  // The same picture drawn for a screen scale: "bg@2x.png" beside "bg.png",
  // used only when it is exactly scale times the size of base. An empty
  // picture when there is none.
  static Picture LoadSharperPng(const std::string& path, int scale, const Picture& base);

  bool IsOk() const { return m_surface != nullptr; }
  int Width() const;
  int Height() const;
  int Stride() const;
  // Pixel rows; nullptr for an empty picture. Call MarkDirty after writing.
  const uint8_t* Data() const;
  uint8_t* Data();
  void MarkDirty();
  // Alpha of one pixel (0 outside the picture).
  uint8_t AlphaAt(int x, int y) const;
  cairo_surface_t* Surface() const { return m_surface; }
  // Differs between any two pictures' pixels, and for one picture after
  // MarkDirty: what is derived from the pixels can be kept while it stays.
  uint64_t Version() const { return m_version; }

 private:
  void Adopt(cairo_surface_t* surface);

  cairo_surface_t* m_surface = nullptr;
  uint64_t m_version = 0;
};

// The picture made taller by `extra` rows: the rows [bandTop, bandBottom)
// stretched over that many more (each new row blended from the two source
// rows it falls between), the rows above kept, the rows below moved down
// whole. An empty picture for a band outside the picture or an empty band.
Picture StretchRows(const Picture& source, int bandTop, int bandBottom, int extra);

}  // namespace kivo
