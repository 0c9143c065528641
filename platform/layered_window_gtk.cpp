#include "platform/layered_window.h"

#include "core/pixel_regions.h"
#include "core/window_place.h"
#include "platform/layer_drag.h"
#include "platform/layered_push.h"

#include <gdk/gdkx.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <memory>
#include <utility>
#include <vector>

namespace kivo::platform {
namespace {

struct LayeredState {
  kivo::Picture picture;
  // Pixels of the picture per unit of the window's size.
  int scale = 1;
  uint8_t opacity = 255;
  bool clickThrough = false;
  bool keepAbove = false;
  // Out of the task bar and the pager (tool windows).
  bool skipTaskbar = false;
  // On every workspace (tool windows).
  bool sticky = false;
  // Where the window is, or goes whenever it is mapped: window managers place
  // newly mapped windows by their own rules, also after hiding and showing.
  // Followed from the window's own moves while it is shown, since it cannot
  // be read back once the window is gone.
  int x = 0, y = 0;
  // Mapped: the display server shows it (the toolkit says so earlier).
  bool mapped = false;
  // Mapped and sent to (x, y), but not yet seen there.
  bool placing = false;
  int placingTries = 0;
  // The size given to the window: the picture's, in the window's units.
  int width = 0, height = 0;
  // Pixels of alpha above 0; nullptr before the first picture.
  cairo_region_t* opaque = nullptr;
  std::vector<kivo::PixelRect> opaqueRects;
  // A layer surface on a Wayland compositor: placed by its margins from a
  // monitor's corner (x and y stay the session's coordinates), in the top
  // layer while kept above, else the bottom one.
  bool layer = false;
  std::unique_ptr<LayerDrag> drag;
  // Shows the surface anew once the compositor has ended it.
  guint comeBack = 0;

  ~LayeredState() {
    drag.reset();
    if (opaque) cairo_region_destroy(opaque);
  }
};

const char kStateKey[] = "kivo-layered-state";

GtkWidget* Widget(wxTopLevelWindow* window) {
  return GTK_WIDGET(window->GetHandle());
}

LayeredState* State(wxTopLevelWindow* window) {
  return static_cast<LayeredState*>(g_object_get_data(G_OBJECT(Widget(window)), kStateKey));
}

// A rectangle of picture pixels in the window's units: every unit that
// holds any of its pixels.
kivo::PixelRect InWindowUnits(const kivo::PixelRect& r, int scale) {
  if (scale <= 1) return r;
  const int x0 = r.x / scale, y0 = r.y / scale;
  const int x1 = (r.x + r.width + scale - 1) / scale, y1 = (r.y + r.height + scale - 1) / scale;
  return {x0, y0, x1 - x0, y1 - y0};
}

cairo_region_t* RegionOf(const std::vector<kivo::PixelRect>& rects, int scale) {
  std::vector<cairo_rectangle_int_t> cairoRects;
  cairoRects.reserve(rects.size());
  for (const kivo::PixelRect& pixels : rects) {
    const kivo::PixelRect r = InWindowUnits(pixels, scale);
    cairoRects.push_back({r.x, r.y, r.width, r.height});
  }
  return cairo_region_create_rectangles(cairoRects.data(), static_cast<int>(cairoRects.size()));
}

void ApplyShapes(GtkWidget* widget, LayeredState* st) {
  cairo_region_t* empty = cairo_region_create();
  cairo_region_t* visible = st->opaque ? st->opaque : empty;
  // Without a compositor the alpha channel is lost on screen: cut the
  // transparent pixels away instead.
  const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(widget));
  gtk_widget_shape_combine_region(widget, composited ? nullptr : visible);
  gtk_widget_input_shape_combine_region(widget, st->clickThrough ? empty : visible);
  cairo_region_destroy(empty);
  // A Wayland surface takes its new input region with its next frame.
  if (st->layer) gtk_widget_queue_draw(widget);
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* st = static_cast<LayeredState*>(data);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  if (st->picture.IsOk()) {
    // One picture pixel on each screen pixel.
    if (st->scale > 1) cairo_scale(cr, 1.0 / st->scale, 1.0 / st->scale);
    cairo_set_source_surface(cr, st->picture.Surface(), 0, 0);
    if (st->opacity == 255)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, st->opacity / 255.0);
  }
  cairo_restore(cr);
  return TRUE;  // the client area has nothing to add
}

// Once the window exists, and again when a compositor comes or goes, since
// shapes are otherwise sent only when the picture's opaque pixels change.
void OnShapesNeeded(GtkWidget* widget, gpointer data) {
  ApplyShapes(widget, static_cast<LayeredState*>(data));
}

// A widget drawing on its parent's surface sets that surface's input shape
// to its own (none) when it is realized, which the toolkit otherwise does
// for the frame's inner widgets while mapping the window.
void RealizeInside(GtkWidget* widget, gpointer) {
  if (!gtk_widget_get_visible(widget)) return;
  gtk_widget_realize(widget);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), RealizeInside, nullptr);
}

void OnRealized(GtkWidget* widget, gpointer data) {
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), RealizeInside, nullptr);
  ApplyShapes(widget, static_cast<LayeredState*>(data));
}

// An X server that is an XWayland: its outputs are named for it.
bool OnXWayland(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  GdkMonitor* monitor = gdk_display_get_monitor(display, 0);
  const char* model = monitor ? gdk_monitor_get_model(monitor) : nullptr;
  return model && g_str_has_prefix(model, "XWAYLAND");
}

// The window's own top-left corner on the screen (frames have none).
bool ScreenOrigin(GtkWidget* widget, gint& x, gint& y) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN)) return false;
  gdk_window_get_origin(window, &x, &y);
  return true;
}

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* st = static_cast<LayeredState*>(data);
  // The compositor keeps a layer surface where its margins say. Its input
  // region goes with the surface, which the toolkit makes anew when shown.
  if (st->layer) {
    st->mapped = true;
    ApplyShapes(widget, st);
    return FALSE;
  }
  // Window managers drop these states when a window is withdrawn, and some
  // do not take them from a window mapped again: ask again once it is shown.
  GdkWindow* window = gtk_widget_get_window(widget);
  gdk_window_set_keep_above(window, st->keepAbove);
  if (st->skipTaskbar) {
    gdk_window_set_skip_taskbar_hint(window, TRUE);
    gdk_window_set_skip_pager_hint(window, TRUE);
  }
  if (st->sticky) gdk_window_stick(window);
  // Should an inner widget have been realized while mapping (and so have
  // dropped the window's input shape), the shapes come back now.
  ApplyShapes(widget, st);
  st->mapped = true;
  gint x = 0, y = 0;
  st->placing = !ScreenOrigin(widget, x, y) || x != st->x || y != st->y;
  st->placingTries = 0;
  if (st->placing) gtk_window_move(GTK_WINDOW(widget), st->x, st->y);
  return FALSE;
}

gboolean OnConfigured(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* st = static_cast<LayeredState*>(data);
  gint x = 0, y = 0;
  // Before the window is shown, the window manager places it by its own
  // rules. A layer surface's origin is not known to the toolkit.
  if (st->layer || !st->mapped || !ScreenOrigin(widget, x, y)) return FALSE;
  if (st->placing) {
    // The window manager's own placement of a newly mapped window is not
    // where the user left it; a manager that insists has the last word.
    if ((x != st->x || y != st->y) && ++st->placingTries <= 3) {
      gtk_window_move(GTK_WINDOW(widget), st->x, st->y);
      return FALSE;
    }
    st->placing = false;
  }
  st->x = x;
  st->y = y;
  return FALSE;
}

// The window's corner kept on the monitors as they are now.
void PlaceLayer(GtkWidget* widget, LayeredState* st, int x, int y, bool keepMonitor);
std::vector<kivo::ScreenRect> MonitorGeometries(GdkDisplay* display);

gboolean ComeBack(gpointer data) {
  auto* widget = static_cast<GtkWidget*>(data);
  auto* st = static_cast<LayeredState*>(g_object_get_data(G_OBJECT(widget), kStateKey));
  st->comeBack = 0;
  const std::vector<kivo::ScreenRect> monitors = MonitorGeometries(gtk_widget_get_display(widget));
  const kivo::ScreenPoint at =
      kivo::KeepOnMonitors({st->x, st->y, st->width, st->height}, monitors, monitors);
  PlaceLayer(widget, st, at.x, at.y, false);
  gtk_widget_show(widget);
  return G_SOURCE_REMOVE;
}

// The compositor ends a layer surface whose monitor has gone, and the
// surfaces' library then asks the window to close, as a window manager's
// close button would: a layered window is closed by its program alone, so
// it comes back on the monitors that are left instead, once the toolkit has
// heard of them.
gboolean OnEvent(GtkWidget* widget, GdkEvent* event, gpointer data) {
  auto* st = static_cast<LayeredState*>(data);
  if (event->type != GDK_DELETE || !st->layer) return FALSE;
  if (gtk_widget_get_visible(widget) && !st->comeBack) {
    gtk_widget_hide(widget);
    st->comeBack = g_timeout_add(200, ComeBack, widget);
  }
  return TRUE;
}

void OnDestroyed(GtkWidget*, gpointer data) {
  auto* st = static_cast<LayeredState*>(data);
  if (st->comeBack) g_source_remove(st->comeBack);
  st->comeBack = 0;
}

void OnUnmapped(GtkWidget*, gpointer data) {
  static_cast<LayeredState*>(data)->mapped = false;
}

void DestroyState(gpointer data) {
  delete static_cast<LayeredState*>(data);
}

// The window as a layer surface anchored to a monitor's top-left corner, in
// the bottom layer until kept above. Its margins are counted from the
// monitor's very corner, not from where panels end, like the session's
// coordinates. A tool window takes no keys; others take them once clicked.
void MakeLayerSurface(wxTopLevelWindow* window, GtkWidget* widget, const char* instanceName) {
  GtkWindow* w = GTK_WINDOW(widget);
  gtk_layer_init_for_window(w);
  gtk_layer_set_namespace(w, instanceName);
  gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
  gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
  gtk_layer_set_exclusive_zone(w, -1);
  gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_BOTTOM);
  gtk_layer_set_keyboard_mode(w, window->HasFlag(wxFRAME_TOOL_WINDOW)
                                     ? GTK_LAYER_SHELL_KEYBOARD_MODE_NONE
                                     : GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
}

std::vector<kivo::ScreenRect> MonitorGeometries(GdkDisplay* display) {
  std::vector<kivo::ScreenRect> all;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle g{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
    all.push_back({g.x, g.y, g.width, g.height});
  }
  return all;
}

// Puts a layer surface's top-left corner at (x, y): on the monitor holding
// that point (else the nearest), or, while keepMonitor, on the monitor it is
// on, where a surface moved to another monitor would be made anew.
void PlaceLayer(GtkWidget* widget, LayeredState* st, int x, int y, bool keepMonitor) {
  st->x = x;
  st->y = y;
  GtkWindow* w = GTK_WINDOW(widget);
  GdkDisplay* display = gtk_widget_get_display(widget);
  const std::vector<kivo::ScreenRect> monitors = MonitorGeometries(display);
  GdkMonitor* current = gtk_layer_get_monitor(w);
  int index = -1;
  for (int i = 0; keepMonitor && current && i < static_cast<int>(monitors.size()); ++i)
    if (gdk_display_get_monitor(display, i) == current) index = i;
  kivo::MonitorOffset at{index, x, y};
  if (index >= 0) {
    at.left = x - monitors[static_cast<size_t>(index)].x;
    at.top = y - monitors[static_cast<size_t>(index)].y;
  } else {
    at = kivo::OffsetOnMonitor({x, y}, monitors);
  }
  GdkMonitor* monitor = at.monitor >= 0 ? gdk_display_get_monitor(display, at.monitor) : nullptr;
  if (monitor != current) gtk_layer_set_monitor(w, monitor);
  gtk_layer_set_margin(w, GTK_LAYER_SHELL_EDGE_LEFT, at.left);
  gtk_layer_set_margin(w, GTK_LAYER_SHELL_EDGE_TOP, at.top);
}

}  // namespace

void MakeLayered(wxTopLevelWindow* window, const char* instanceName, const char* className) {
  GtkWidget* widget = Widget(window);
  auto* st = new LayeredState;
  g_object_set_data_full(G_OBJECT(widget), kStateKey, st, DestroyState);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)))
    gtk_widget_set_visual(widget, visual);
  gtk_widget_set_app_paintable(widget, TRUE);
  if (gtk_layer_is_supported()) {
    st->layer = true;
    st->drag = std::make_unique<LayerDrag>(
        window, [widget, st](int x, int y) { PlaceLayer(widget, st, x, y, true); },
        // Let go on another monitor: the surface goes there.
        [widget, st](int x, int y) { PlaceLayer(widget, st, x, y, false); });
    MakeLayerSurface(window, widget, instanceName);
  }
  const bool x11 = GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (x11) gtk_window_set_wmclass(GTK_WINDOW(widget), instanceName, className ? className : instanceName);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), st);
  // Undecorated already: the frames ask for wxBORDER_NONE.
  // The toolkit sizes a window by the frame extents a window manager answers
  // to a request, and some answer with the frame a window would have if it
  // were decorated: this window has none, so it does not listen.
  g_signal_handlers_disconnect_matched(
      widget, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
      g_signal_lookup("property-notify-event", GTK_TYPE_WIDGET), 0, nullptr, nullptr, window);
  // A layer surface is in no task bar, pager or workspace.
  if (!st->layer && (window->HasFlag(wxFRAME_NO_TASKBAR) || window->HasFlag(wxFRAME_TOOL_WINDOW))) {
    st->skipTaskbar = true;
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(widget), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(widget), TRUE);
  }
  if (!st->layer && window->HasFlag(wxFRAME_TOOL_WINDOW)) {
    // Window managers keep utility windows (the toolkit's type for tool
    // windows) above every other window of their program, the calendar and
    // the dialogs among them.
    gtk_window_set_type_hint(GTK_WINDOW(widget), GDK_WINDOW_TYPE_HINT_NORMAL);
    // _NET_WM_STATE_STICKY and _NET_WM_DESKTOP 0xFFFFFFFF: managers heed
    // one or the other.
    st->sticky = true;
    gtk_window_stick(GTK_WINDOW(widget));
    // _NET_WM_USER_TIME 0: the window typed in keeps the keys.
    gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
  }
  g_signal_connect_after(widget, "realize", G_CALLBACK(OnRealized), st);
  g_signal_connect(widget, "composited-changed", G_CALLBACK(OnShapesNeeded), st);
  g_signal_connect(widget, "map-event", G_CALLBACK(OnMapped), st);
  g_signal_connect(widget, "configure-event", G_CALLBACK(OnConfigured), st);
  g_signal_connect(widget, "unmap", G_CALLBACK(OnUnmapped), st);
  if (st->layer) {
    g_signal_connect(widget, "event", G_CALLBACK(OnEvent), st);
    g_signal_connect(widget, "destroy", G_CALLBACK(OnDestroyed), st);
  }
  // Nothing visible and nothing clickable until the first picture.
  st->opaque = cairo_region_create();
  ApplyShapes(widget, st);
}

namespace {

// Sends the opaque pixels as the window's shapes when they moved.
void ReshapeIfMoved(GtkWidget* widget, LayeredState* st) {
  std::vector<kivo::PixelRect> rects = kivo::OpaqueRectangles(st->picture);
  if (st->opaque && rects == st->opaqueRects) return;
  if (st->opaque) cairo_region_destroy(st->opaque);
  // Shapes are in the window's units: a unit with any opaque pixel is in.
  st->opaque = RegionOf(rects, st->scale);
  st->opaqueRects = std::move(rects);
  ApplyShapes(widget, st);
}

// The changed area of the window's picture onto the screen.
void ShowArea(GtkWidget* widget, LayeredState* st, const kivo::PixelRect& changed) {
  if (changed.width <= 0 || changed.height <= 0) return;
  if (PushArea(widget, st->picture, changed.x, changed.y, changed.width, changed.height, st->opacity)) return;
  // Only an unscaled window takes the push, so the area needs units only here.
  const kivo::PixelRect area = InWindowUnits(changed, st->scale);
  gtk_widget_queue_draw_area(widget, area.x, area.y, area.width, area.height);
}

bool SameFrame(const LayeredState* st, const kivo::Picture& picture, int scale) {
  return st->picture.IsOk() && picture.IsOk() && st->picture.Width() == picture.Width() &&
         st->picture.Height() == picture.Height() && st->picture.Stride() == picture.Stride() &&
         st->scale == scale;
}

}  // namespace

kivo::Picture UpdateLayered(wxTopLevelWindow* window, kivo::Picture picture, uint8_t opacity,
                            int deviceScale) {
  LayeredState* st = State(window);
  if (!st) return picture;
  GtkWidget* widget = Widget(window);
  const int scale = std::max(deviceScale, 1);
  const int w = picture.Width(), h = picture.Height();
  const bool sameSize = SameFrame(st, picture, scale);
  // A tick usually changes a few texts: only their area is drawn again.
  const kivo::PixelRect changed = sameSize && opacity == st->opacity ? kivo::ChangedArea(st->picture, picture)
                                                                     : kivo::PixelRect{0, 0, w, h};
  // Shapes go to the display server only when the opaque pixels moved.
  const bool reshape = !sameSize || kivo::OpacityChanged(st->picture, picture, changed);
  std::swap(st->picture, picture);
  st->opacity = opacity;
  st->scale = scale;
  // An empty picture keeps a 1 x 1 window with nothing in it.
  const int width = w > 0 ? (w + scale - 1) / scale : 1, height = h > 0 ? (h + scale - 1) / scale : 1;
  if (width != st->width || height != st->height) {
    st->width = width;
    st->height = height;
    // The window has no frame: its size is the picture's, with nothing taken
    // off for a frame the toolkit may expect from earlier windows.
    window->SetSize(width, height);
    gtk_widget_set_size_request(widget, width, height);
    gtk_window_resize(GTK_WINDOW(widget), width, height);
  }
  if (reshape) ReshapeIfMoved(widget, st);
  if (!sameSize)
    gtk_widget_queue_draw(widget);
  else
    ShowArea(widget, st, changed);
  return picture;
}

void UpdateLayeredArea(wxTopLevelWindow* window, const kivo::Picture& picture, const kivo::PixelRect& changed,
                       uint8_t opacity, int deviceScale) {
  LayeredState* st = State(window);
  if (!st) return;
  const int scale = std::max(deviceScale, 1);
  if (!SameFrame(st, picture, scale) || opacity != st->opacity) {
    // A new frame: the window takes a copy of all of it.
    kivo::Picture copy(picture.Width(), picture.Height());
    kivo::CopyPixels(picture, copy, {0, 0, picture.Width(), picture.Height()});
    UpdateLayered(window, std::move(copy), opacity, deviceScale);
    return;
  }
  // The caller's area may hold pixels redrawn the same.
  const kivo::PixelRect area = kivo::ChangedArea(st->picture, picture, changed);
  if (area.width <= 0) return;
  const bool reshape = kivo::OpacityChanged(st->picture, picture, area);
  kivo::CopyPixels(picture, st->picture, area);
  GtkWidget* widget = Widget(window);
  if (reshape) ReshapeIfMoved(widget, st);
  ShowArea(widget, st, area);
}

int DeviceScale(wxTopLevelWindow* window) {
  return std::max(gtk_widget_get_scale_factor(Widget(window)), 1);
}

const kivo::Picture& LayeredPicture(wxTopLevelWindow* window) {
  static const kivo::Picture none;
  LayeredState* st = State(window);
  return st ? st->picture : none;
}

void PlaceWindow(wxTopLevelWindow* window, int x, int y) {
  LayeredState* st = State(window);
  if (st && st->layer) {
    st->drag->Stop();
    PlaceLayer(Widget(window), st, x, y, false);
    return;
  }
  if (st) {
    st->x = x;
    st->y = y;
  }
  window->Move(x, y);
  gtk_window_move(GTK_WINDOW(Widget(window)), x, y);
}

void WindowPlace(wxTopLevelWindow* window, int& x, int& y) {
  if (LayeredState* st = State(window)) {
    x = st->x;
    y = st->y;
  }
}

void SetClickThrough(wxTopLevelWindow* window, bool on) {
  LayeredState* st = State(window);
  if (!st) return;
  st->clickThrough = on;
  ApplyShapes(Widget(window), st);
}

// mutter (43) reads an XWayland window's input shape only as it maps the
// window, and even so hands the clock, kept above, every click on it: there
// the compositor, not the shape, decides.
bool ClickThroughWorks(wxTopLevelWindow* window) {
  return !window->GetHandle() || !OnXWayland(Widget(window));
}

void SetKeepAbove(wxTopLevelWindow* window, bool on) {
  LayeredState* st = State(window);
  if (st && st->layer) {
    GtkWidget* widget = Widget(window);
    const GtkLayerShellLayer layer = on ? GTK_LAYER_SHELL_LAYER_TOP : GTK_LAYER_SHELL_LAYER_BOTTOM;
    const bool moved = gtk_layer_get_layer(GTK_WINDOW(widget)) != layer;
    st->keepAbove = on;
    gtk_layer_set_layer(GTK_WINDOW(widget), layer);
    // KWin (5.27) keeps a shown surface in the layer it was first shown in:
    // shown anew, the surface starts in its new one.
    if (moved && st->mapped) {
      gtk_widget_hide(widget);
      gtk_widget_show(widget);
    }
    return;
  }
  if (st) st->keepAbove = on;
  gtk_window_set_keep_above(GTK_WINDOW(Widget(window)), on);
}

bool BeginMoveDrag(wxTopLevelWindow* window) {
  GdkEvent* event = gtk_get_current_event();
  if (!event) return false;
  guint button = 0;
  gdouble x = 0, y = 0;
  LayeredState* layered = State(window);
  if (layered && layered->layer) {
    const bool pressed = gdk_event_get_button(event, &button) && gdk_event_get_coords(event, &x, &y);
    // The press's place in the window (the toolkit's window under the frame
    // starts at its corner).
    if (pressed)
      layered->drag->Begin(static_cast<int>(button), static_cast<int>(x), static_cast<int>(y), layered->x,
                           layered->y);
    gdk_event_free(event);
    return pressed;
  }
  const bool ok = gdk_event_get_button(event, &button) && gdk_event_get_root_coords(event, &x, &y);
  if (ok) {
    // Wherever the window manager lets the window go is its place now.
    if (LayeredState* st = State(window)) st->placing = false;
    gtk_window_begin_move_drag(GTK_WINDOW(Widget(window)), static_cast<gint>(button), static_cast<gint>(x),
                               static_cast<gint>(y), gdk_event_get_time(event));
  }
  gdk_event_free(event);
  return ok;
}

}  // namespace kivo::platform
