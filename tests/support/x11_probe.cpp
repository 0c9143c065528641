/*
 * Looks at an X display and drives it over a connection of its own, opened by the constructor and
 * used by the other methods until the destructor closes it. Window searches flatten the tree below
 * the root into a list, then filter it by property and map state. Screen reads go through Grab,
 * which copies root window pixels; PixelAt and both SaveScreen forms build on it. Fake input is
 * sent through XTest and followed by XSync, so the server has processed it on return, though the
 * receiving program may not have handled it yet.
 */
#include "tests/support/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/shape.h>
#include <cairo.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kivo::test {
namespace {

// Gives an empty string when the property is unset or has another type than the one asked for. The
// length 4096 counts 32-bit units, so at most 16384 bytes are read and a longer value is cut
// there.
std::string StringProperty(Display* d, Window w, const char* name, Atom type) {
  Atom prop = XInternAtom(d, name, False);
  Atom actual;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, prop, 0, 4096, False, type, &actual, &format, &n, &after, &data) == Success &&
      data) {
    // The length is passed explicitly so that NUL bytes inside the value survive; WmInstance and
    // WmClass split on them. A 12-byte title in format 8 gives 12 * (8 / 8) = 12.
    out.assign(reinterpret_cast<char*>(data), n * (format / 8));
    XFree(data);
  }
  return out;
}

// Walks depth first and puts a window ahead of its descendants; w itself is not added. Siblings
// come in XQueryTree's order, bottom of the stack first, which carries through to the search
// results.
void Collect(Display* d, Window w, std::vector<Window>& out) {
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    out.push_back(children[i]);
    Collect(d, children[i], out);
  }
  if (children) XFree(children);
}

}  // namespace

X11Probe::X11Probe() {
  m_display = XOpenDisplay(nullptr);
  if (!m_display) throw std::runtime_error("no X display");
}

X11Probe::~X11Probe() {
  XCloseDisplay(m_display);
}

std::string X11Probe::Title(unsigned long w) {
  std::string t = StringProperty(m_display, w, "_NET_WM_NAME", XInternAtom(m_display, "UTF8_STRING", False));
  // An empty _NET_WM_NAME counts as missing too, and falls back to the older property.
  return t.empty() ? StringProperty(m_display, w, "WM_NAME", XA_STRING) : t;
}

std::string X11Probe::WmInstance(unsigned long w) {
  std::string c = StringProperty(m_display, w, "WM_CLASS", XA_STRING);
  const auto nul = c.find('\0');
  return nul == std::string::npos ? c : c.substr(0, nul);
}

std::string X11Probe::WmClass(unsigned long w) {
  // "instance\0class\0"
  const std::string c = StringProperty(m_display, w, "WM_CLASS", XA_STRING);
  const auto nul = c.find('\0');
  if (nul == std::string::npos) return "";
  const std::string rest = c.substr(nul + 1);
  // For "tip\0Tip\0" the first NUL is at 3, rest is "Tip\0" and the cut at its own NUL leaves
  // "Tip". Without a closing NUL find gives npos and substr keeps the whole rest.
  return rest.substr(0, rest.find('\0'));
}

bool X11Probe::IsMapped(unsigned long w) {
  XWindowAttributes a;
  // IsViewable also needs the ancestors mapped, so a mapped window inside an unmapped frame gives
  // false.
  return XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable;
}

std::vector<unsigned long> X11Probe::FindWindows(const std::string& title, bool includeUnmapped) {
  std::vector<Window> all;
  XSync(m_display, False);
  // The whole tree is searched, not just the root's children, because a reparenting window manager
  // puts client windows inside its frames.
  Collect(m_display, DefaultRootWindow(m_display), all);
  std::vector<unsigned long> out;
  for (Window w : all)
    if (Title(w) == title && (includeUnmapped || IsMapped(w))) out.push_back(w);
  return out;
}

std::vector<unsigned long> X11Probe::WindowsOfPid(int pid) {
  std::vector<Window> all;
  XSync(m_display, False);
  Collect(m_display, DefaultRootWindow(m_display), all);
  std::vector<unsigned long> out;
  const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
  for (Window w : all) {
    Atom actual;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, w, pidAtom, 0, 1, False, XA_CARDINAL, &actual, &format, &n, &after,
                           &data) == Success &&
        data) {
      const long p = *reinterpret_cast<long*>(data);
      XFree(data);
      if (p == pid && IsMapped(w)) out.push_back(w);
    }
  }
  return out;
}

Rect X11Probe::Geometry(unsigned long w) {
  XWindowAttributes a;
  Rect r;
  if (!XGetWindowAttributes(m_display, w, &a)) return r;
  Window child;
  // The attributes give x and y relative to the parent, which may be a frame, so the window's own
  // origin is translated to the root instead. If the attributes can't be read, the result is the
  // all-zero Rect.
  XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &r.x, &r.y, &child);
  r.width = a.width;
  r.height = a.height;
  return r;
}

std::vector<std::string> X11Probe::Atoms(unsigned long w, const char* property) {
  std::vector<std::string> out;
  Atom actual;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  // Reads at most 64 atoms; an unset property or one of another type gives an empty list.
  if (XGetWindowProperty(m_display, w, XInternAtom(m_display, property, False), 0, 64, False, XA_ATOM,
                         &actual, &format, &n, &after, &data) == Success &&
      data) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < n; ++i) {
      char* name = XGetAtomName(m_display, atoms[i]);
      out.emplace_back(name);
      XFree(name);
    }
    XFree(data);
  }
  return out;
}

std::vector<long> X11Probe::Cardinals(unsigned long w, const char* property) {
  std::vector<long> out;
  Atom actual;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_display, w, XInternAtom(m_display, property, False), 0, 64, False, AnyPropertyType,
                         &actual, &format, &n, &after, &data) == Success &&
      data) {
    // Xlib hands over format-32 items as longs, even where a long has 64 bits, so the copy must
    // step by long. Items of 8 or 16 bits are packed differently and give an empty result.
    if (format == 32) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    XFree(data);
  }
  return out;
}

// Counts 1 for a window whose input shape was never set, since the server then reports its default
// rectangle, and 0 for one that lets clicks through everywhere.
int X11Probe::InputShapeRectangles(unsigned long w) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(m_display, w, ShapeInput, &count, &ordering);
  if (rects) XFree(rects);
  return count;
}

unsigned long X11Probe::Toplevel(unsigned long w) {
  const Window rootWindow = DefaultRootWindow(m_display);
  Window current = w;
  for (;;) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(m_display, current, &root, &parent, &children, &n)) return current;
    if (children) XFree(children);
    // The parent is 0 when w is the root itself; the climb ends there and returns the root.
    if (parent == rootWindow || parent == 0) return current;
    current = parent;
  }
}

std::vector<std::string> X11Probe::NetWmState(unsigned long w) {
  return Atoms(w, "_NET_WM_STATE");
}

// Pixels come row by row: (x, y) relative to r is at y * r.width + x. The rectangle must lie
// within the screen, or the X server refuses the request.
std::vector<uint32_t> X11Probe::Grab(const Rect& r) {
  std::vector<uint32_t> out;
  XSync(m_display, False);
  XImage* img =
      XGetImage(m_display, DefaultRootWindow(m_display), r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
  if (!img) return out;
  out.reserve(static_cast<size_t>(r.width) * r.height);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

uint32_t X11Probe::PixelAt(int x, int y) {
  const auto p = Grab({x, y, 1, 1});
  // A failed grab gives 0, the same value as a black pixel.
  return p.empty() ? 0 : p[0];
}

void X11Probe::SetDesktopColour(uint32_t rgb) {
  Window root = DefaultRootWindow(m_display);
  const int screen = DefaultScreen(m_display);
  // A background pixmap must have the window's depth. Its 8x8 pixels are tiled over the root.
  Pixmap pm = XCreatePixmap(m_display, root, 8, 8, DefaultDepth(m_display, screen));
  GC gc = XCreateGC(m_display, pm, 0, nullptr);
  // The colour is used as the pixel value itself, which fits a visual laid out as 0xRRGGBB; Grab
  // reads it back on the same terms.
  XSetForeground(m_display, gc, rgb);
  XFillRectangle(m_display, pm, gc, 0, 0, 8, 8);
  XFreeGC(m_display, gc);
  // A compositing manager paints the desktop from this property.
  const Atom rootPm = XInternAtom(m_display, "_XROOTPMAP_ID", False);
  XChangeProperty(m_display, root, rootPm, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pm), 1);
  XSetWindowBackgroundPixmap(m_display, root, pm);
  // Setting the background does not repaint what is already on screen; clearing does.
  XClearWindow(m_display, root);
  // The pixmap has to outlive this connection, because the root property still names it after the
  // probe is gone.
  XSetCloseDownMode(m_display, RetainPermanent);
  XSync(m_display, False);
}

void X11Probe::MoveMouse(int x, int y) {
  XTestFakeMotionEvent(m_display, -1, x, y, 0);
  XSync(m_display, False);
}

void X11Probe::Click(int x, int y, int button) {
  // The pointer goes first, as the server delivers a press to the window under it. Buttons 4 and 5
  // act as wheel up and wheel down.
  MoveMouse(x, y);
  XTestFakeButtonEvent(m_display, button, True, 0);
  XTestFakeButtonEvent(m_display, button, False, 0);
  XSync(m_display, False);
}

void X11Probe::PressKey(const char* keysym) {
  const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
  XTestFakeKeyEvent(m_display, code, True, 0);
  XTestFakeKeyEvent(m_display, code, False, 0);
  XSync(m_display, False);
}

void X11Probe::SaveScreen(const std::string& path) {
  const int screen = DefaultScreen(m_display);
  SaveScreen(path, {0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)});
}

void X11Probe::SaveScreen(const std::string& path, const Rect& area) {
  const int screen = DefaultScreen(m_display);
  Rect r = area;
  r.x = std::max(r.x, 0);
  r.y = std::max(r.y, 0);
  // The right and bottom edges come from the unclipped area, so moving the origin to 0 doesn't
  // shift them. With x = -10 and width 100, x becomes 0 and the width 90. An area wholly off
  // screen ends up without size and writes no file.
  r.width = std::min(area.x + area.width, DisplayWidth(m_display, screen)) - r.x;
  r.height = std::min(area.y + area.height, DisplayHeight(m_display, screen)) - r.y;
  if (r.width <= 0 || r.height <= 0) return;
  const auto px = Grab(r);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width, r.height);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // The stride is in bytes and may include padding, so it is turned into pixels and kept apart
  // from r.width, by which px is packed.
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) data[y * stride + x] = px[static_cast<size_t>(y) * r.width + x];
  // Cairo must be told of pixels written behind its back before it reads the surface again.
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Blocks for about the given time. Other events arriving on this connection meanwhile are read and
// dropped.
std::vector<double> X11Probe::RedrawTimes(unsigned long window, int milliseconds) {
  const auto wallNow = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
  };
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(m_display, &eventBase, &errorBase))
    throw std::runtime_error("no DAMAGE extension");
  // With this level a report comes when the damage goes from empty to non-empty, so several
  // drawings before the subtract below count as one redraw.
  const Damage damage = XDamageCreate(m_display, window, XDamageReportNonEmpty);
  std::vector<double> times;
  // The first report is the whole window as it was when the damage object
  // was made: no redraw.
  bool first = true;
  const double end = wallNow() + milliseconds / 1000.0;
  for (double now = wallNow(); now < end; now = wallNow()) {
    pollfd p{ConnectionNumber(m_display), POLLIN, 0};
    // XPending comes first: it sends buffered requests and finds events Xlib has already read,
    // which poll on the socket would miss. The added 1 keeps the last wait from spinning: 0.4 ms
    // left truncates to 0 and polls for 1.
    if (!XPending(m_display) && poll(&p, 1, static_cast<int>((end - now) * 1000) + 1) <= 0) continue;
    while (XPending(m_display)) {
      XEvent e;
      XNextEvent(m_display, &e);
      if (e.type != eventBase + XDamageNotify) continue;
      // The time is when the report is read here, taken before the subtract request.
      const double at = wallNow();
      // Taken back, so that the next redraw reports again.
      XDamageSubtract(m_display, damage, None, None);
      if (!std::exchange(first, false)) times.push_back(at);
    }
  }
  XDamageDestroy(m_display, damage);
  XSync(m_display, False);
  return times;
}

}  // namespace kivo::test
