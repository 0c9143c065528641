#include "platform/layered_push.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace kivo::platform {
namespace {

// The graphics context and image header of a window's pushes, made at the
// first push and kept while the window lives: a tick then sends only its
// pixels. The header is made again for a picture of another size; the
// pictures a window takes in turn differ only in where their pixels lie.
struct PushResources {
  Display* display = nullptr;
  Window xid = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  int width = 0, height = 0, stride = 0;

  PushResources() = default;
  PushResources(const PushResources&) = delete;
  PushResources& operator=(const PushResources&) = delete;
  ~PushResources() {
    DropImage();
    if (gc) XFreeGC(display, gc);
  }

  void DropImage() {
    if (!image) return;
    image->data = nullptr;  // the picture's own pixels
    XDestroyImage(image);
    image = nullptr;
  }
};

const char kPushKey[] = "kivo-push-resources";

void FreeResources(gpointer resources) {
  delete static_cast<PushResources*>(resources);
}

// The window's resources, ready for this picture; nullptr when X refuses.
PushResources* ResourcesFor(GtkWidget* widget, Display* display, Window xid, Visual* visual,
                            const kivo::Picture& picture) {
  auto* r = static_cast<PushResources*>(g_object_get_data(G_OBJECT(widget), kPushKey));
  // A window realized again is another X window.
  if (r && (r->display != display || r->xid != xid)) {
    g_object_set_data(G_OBJECT(widget), kPushKey, nullptr);
    r = nullptr;
  }
  if (!r) {
    r = new PushResources;
    r->display = display;
    r->xid = xid;
    g_object_set_data_full(G_OBJECT(widget), kPushKey, r, FreeResources);
  }
  if (!r->gc) r->gc = XCreateGC(display, xid, 0, nullptr);
  if (!r->gc) return nullptr;
  char* pixels = reinterpret_cast<char*>(const_cast<uint8_t*>(picture.Data()));
  if (r->image && r->width == picture.Width() && r->height == picture.Height() &&
      r->stride == picture.Stride()) {
    r->image->data = pixels;
    return r;
  }
  r->DropImage();
  // Cairo's ARGB32 rows as they lie in memory; Xlib swaps bytes should the
  // server's order differ.
  r->image = XCreateImage(display, visual, 32, ZPixmap, 0, pixels, static_cast<unsigned>(picture.Width()),
                          static_cast<unsigned>(picture.Height()), 32, picture.Stride());
  if (!r->image) return nullptr;
  r->width = picture.Width();
  r->height = picture.Height();
  r->stride = picture.Stride();
  return r;
}

}  // namespace

bool PushArea(GtkWidget* widget, const kivo::Picture& picture, int x, int y, int width, int height,
              uint8_t opacity) {
  // The constant opacity needs the blend of the paint cycle.
  if (opacity != 255 || !picture.IsOk() || width <= 0 || height <= 0) return false;
  if (x < 0 || y < 0 || x + width > picture.Width() || y + height > picture.Height()) return false;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !GDK_IS_X11_WINDOW(window) || !gdk_window_is_viewable(window)) return false;
  // Under a screen scale the toolkit enlarges the picture on its way to the
  // window; only an unscaled window takes its pixels one to one.
  if (gdk_window_get_scale_factor(window) != 1) return false;
  // A window of another depth would get its pixels converted: only the ARGB
  // visual takes the picture's premultiplied pixels unchanged.
  GdkVisual* visual = gdk_window_get_visual(window);
  if (!visual || gdk_visual_get_depth(visual) != 32) return false;

  Display* display = GDK_WINDOW_XDISPLAY(window);
  const Window xid = GDK_WINDOW_XID(window);
  // A window going away meanwhile is no reason to end the program.
  GdkDisplay* gdkDisplay = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(gdkDisplay);
  PushResources* r = ResourcesFor(widget, display, xid, GDK_VISUAL_XVISUAL(visual), picture);
  if (r) {
    cairo_surface_flush(picture.Surface());
    XPutImage(display, xid, r->gc, r->image, x, y, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XFlush(display);
  }
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
  return r != nullptr;
}

}  // namespace kivo::platform
