#include "platform/layered_push.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace kivo::platform {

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
  // Cairo's ARGB32 rows as they lie in memory; Xlib swaps bytes should the
  // server's order differ.
  XImage* image = XCreateImage(display, GDK_VISUAL_XVISUAL(visual), 32, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint8_t*>(picture.Data())),
                               static_cast<unsigned>(picture.Width()),
                               static_cast<unsigned>(picture.Height()), 32, picture.Stride());
  if (!image) return false;
  cairo_surface_flush(picture.Surface());
  // A window going away meanwhile is no reason to end the program.
  GdkDisplay* gdkDisplay = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(gdkDisplay);
  GC gc = XCreateGC(display, xid, 0, nullptr);
  XPutImage(display, xid, gc, image, x, y, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(display, gc);
  XFlush(display);
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
  image->data = nullptr;  // the picture's own pixels
  XDestroyImage(image);
  return true;
}

}  // namespace kivo::platform
