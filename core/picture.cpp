/*
 * Holds an ARGB32 cairo image with a version number that changes whenever its pixels are declared
 * changed. LoadPng checks the file's header before cairo decodes it, and converts other pixel
 * formats, so the rest of the code can treat pixels as 32-bit words. Failures give an empty
 * picture instead of an error, and callers test IsOk. Code that writes through Data must call
 * MarkDirty afterwards, as StretchRows does.
 */
#include "core/picture.h"

#include "core/atomic_file.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace kivo {
namespace {

class File {
 public:
  explicit File(const std::string& path) : m_fd(OpenRegularFile(path, Picture::kMaxFileBytes)) {}
  bool IsOpen() const { return m_fd.valid(); }

  // Exactly n bytes, or false.
  bool Read(unsigned char* out, size_t n) {
    // read may deliver fewer bytes than asked, so it is repeated until n is used up. The end of
    // the file before that counts as failure, which makes a truncated picture fail to load.
    while (n > 0) {
      const ssize_t got = ::read(m_fd.get(), out, n);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }

  static cairo_status_t ReadFor(void* self, unsigned char* out, unsigned int n) {
    return static_cast<File*>(self)->Read(out, n) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
  }

 private:
  UniqueFd m_fd;
};

uint32_t BigEndian32(const unsigned char* p) {
  // Widened before shifting: a first byte of 0x80 or more, shifted by 24 as an int, would run into
  // the sign bit.
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The signature and the image header chunk that a PNG must begin with, and
// a size within the limits.
bool HeaderAcceptable(const unsigned char (&head)[24]) {
  // Eight signature bytes, then the first chunk's length (13) and its type IHDR. Width and height
  // follow at offsets 16 and 20, which is why 24 bytes are read.
  static const unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (std::memcmp(head, kStart, sizeof kStart) != 0) return false;
  const uint32_t width = BigEndian32(head + 16);
  const uint32_t height = BigEndian32(head + 20);
  // Checked from the header alone, before cairo allocates memory for the pixels. Both sides are
  // bounded before they are multiplied.
  return width > 0 && height > 0 && width <= static_cast<uint32_t>(Picture::kMaxSide) &&
         height <= static_cast<uint32_t>(Picture::kMaxSide) &&
         static_cast<long>(width) * static_cast<long>(height) <= Picture::kMaxPixels;
}

// cairo reads the stream from its first byte: the header is handed over again.
struct HeaderThenFile {
  const unsigned char* head;
  size_t left;
  File* file;

  static cairo_status_t Read(void* self, unsigned char* out, unsigned int n) {
    auto* s = static_cast<HeaderThenFile*>(self);
    // A read may straddle the two sources: with 8 header bytes left and 13 wanted, 8 come from the
    // header and 5 from the file.
    const size_t fromHead = std::min<size_t>(s->left, n);
    std::memcpy(out, s->head, fromHead);
    s->head += fromHead;
    s->left -= fromHead;
    return fromHead == n ? CAIRO_STATUS_SUCCESS : File::ReadFor(s->file, out + fromHead, n - fromHead);
  }
};

// One counter serves all pictures, so a version number is not handed out twice. It starts at 1
// because 0 marks a picture that was moved from. Relaxed order is enough, as only uniqueness
// matters.
std::atomic<uint64_t> g_nextVersion{1};

}  // namespace

// Takes over the caller's reference. An earlier surface is not released here, so the picture must
// still be empty.
void Picture::Adopt(cairo_surface_t* surface) {
  m_surface = surface;
  m_version = g_nextVersion.fetch_add(1, std::memory_order_relaxed);
}

Picture::Picture(int width, int height) {
  if (width <= 0 || height <= 0) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  Adopt(s);  // cairo clears new image surfaces to transparent
}

Picture::~Picture() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

Picture::Picture(Picture&& other) noexcept
    : m_surface(std::exchange(other.m_surface, nullptr)), m_version(std::exchange(other.m_version, 0)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
  // Without this test, assigning a picture to itself would destroy the surface it is about to
  // keep.
  if (this != &other) {
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = std::exchange(other.m_surface, nullptr);
    m_version = std::exchange(other.m_version, 0);
  }
  return *this;
}

Picture Picture::LoadPng(const std::string& path) {
  Picture p;
  // Checked and decoded from one open file, so it cannot be swapped between.
  File file(path);
  unsigned char head[24];
  if (!file.IsOpen() || !file.Read(head, sizeof head) || !HeaderAcceptable(head)) return p;
  // The file now stands at byte 24, so the stream replays the header from memory before reading
  // on.
  HeaderThenFile stream{head, sizeof head, &file};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&HeaderThenFile::Read, &stream);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0 ||
      cairo_image_surface_get_height(s) <= 0) {
    cairo_surface_destroy(s);
    return p;
  }
  // Everything else works on ARGB32; a PNG without alpha loads as RGB24.
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    Picture converted(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    // Painting onto the cleared surface leaves a source without alpha fully opaque. If the new
    // surface could not be made, the empty picture is returned.
    if (converted.IsOk()) {
      cairo_t* cr = cairo_create(converted.m_surface);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    cairo_surface_destroy(s);
    return converted;
  }
  p.Adopt(s);
  return p;
}

Picture Picture::LoadSharperPng(const std::string& path, int scale, const Picture& base) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (!base.IsOk() || scale < 2 || dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return Picture();
  Picture sharp = LoadPng(path.substr(0, dot) + "@" + std::to_string(scale) + "x" + path.substr(dot));
  // A failed load has width 0 and is refused here too. A base of 100 by 50 at scale 2 accepts only
  // 200 by 100.
  if (sharp.Width() != base.Width() * scale || sharp.Height() != base.Height() * scale) return Picture();
  return sharp;
}

int Picture::Width() const {
  return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}
int Picture::Height() const {
  return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}
int Picture::Stride() const {
  return m_surface ? cairo_image_surface_get_stride(m_surface) : 0;
}

const uint8_t* Picture::Data() const {
  if (!m_surface) return nullptr;
  // Finishes cairo's pending drawing, so that the memory holds the current pixels.
  cairo_surface_flush(m_surface);
  return cairo_image_surface_get_data(m_surface);
}

uint8_t* Picture::Data() {
  if (!m_surface) return nullptr;
  cairo_surface_flush(m_surface);
  return cairo_image_surface_get_data(m_surface);
}

void Picture::MarkDirty() {
  if (!m_surface) return;
  // Tells cairo that the memory was changed behind its back; the new version lets holders of the
  // old number notice.
  cairo_surface_mark_dirty(m_surface);
  m_version = g_nextVersion.fetch_add(1, std::memory_order_relaxed);
}

uint8_t Picture::AlphaAt(int x, int y) const {
  if (!m_surface || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  const auto* row = reinterpret_cast<const uint32_t*>(Data() + y * Stride());
  // Alpha is the top byte of the native 32-bit word, so the shift works in either byte order.
  // Points outside count as transparent.
  return static_cast<uint8_t>(row[x] >> 24);
}

// Makes the picture taller by stretching only the rows from bandTop up to, but not including,
// bandBottom; rows above and below are copied unchanged. An empty band or a negative extra gives
// an empty picture.
Picture StretchRows(const Picture& source, int bandTop, int bandBottom, int extra) {
  const int w = source.Width(), h = source.Height();
  if (!source.IsOk() || bandTop < 0 || bandBottom > h || bandTop >= bandBottom || extra < 0) return Picture();
  Picture out(w, h + extra);
  if (!out.IsOk()) return out;
  const auto row = [](const Picture& p, int y) {
    return reinterpret_cast<const uint32_t*>(p.Data() + y * p.Stride());
  };
  const auto outRow = [&](int y) { return reinterpret_cast<uint32_t*>(out.Data() + y * out.Stride()); };
  for (int y = 0; y < bandTop; ++y) std::memcpy(outRow(y), row(source, y), w * 4);
  const int band = bandBottom - bandTop, grown = band + extra;
  for (int y = 0; y < grown; ++y) {
    // The middle of the new row, in the source band's rows.
    const double at = grown == 1 ? 0 : (y + 0.5) * band / grown - 0.5;
    // A band of 2 rows grown to 4 gives positions -0.25, 0.25, 0.75 and 1.25. The first clamps to
    // row 0, the middle two mix rows 0 and 1 with f = 64 and 192, and the last has a = b = 1,
    // plain row 1.
    const int a = std::clamp(static_cast<int>(std::floor(at)), 0, band - 1);
    const int b = std::min(a + 1, band - 1);
    const uint32_t f = static_cast<uint32_t>(std::clamp(at - a, 0.0, 1.0) * 256);
    const uint32_t *ra = row(source, bandTop + a), *rb = row(source, bandTop + b);
    uint32_t* o = outRow(bandTop + y);
    for (int x = 0; x < w; ++x) {
      uint32_t px = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (ra[x] >> shift) & 0xFF, cb = (rb[x] >> shift) & 0xFF;
        // The weights add up to 256, so a channel stays within 255 and cannot spill into its
        // neighbour. Alpha is blended like the colours, which keeps premultiplied colours no
        // larger than their alpha.
        px |= ((ca * (256 - f) + cb * f) >> 8) << shift;
      }
      o[x] = px;
    }
  }
  for (int y = bandBottom; y < h; ++y) std::memcpy(outRow(y + extra), row(source, y), w * 4);
  out.MarkDirty();
  return out;
}

}  // namespace kivo
