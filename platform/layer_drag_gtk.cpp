/*
 * Moves a window along with the pointer while the drag's button is held, fed by the toolkit's
 * events and, on Wayland, by the compositor's relative motion. Begin records the starting corner
 * and installs the event filter; motion from either source then ends in Follow, which adds it up
 * and calls m_moveTo. With a relative pointer, window events only serve to notice the end of the
 * drag. A release, a lost capture or a motion with the button up ends it through m_letGo.
 */
#include "platform/layer_drag.h"

#include "relative-pointer-unstable-v1-client-protocol.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/toplevel.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace kivo::platform {
namespace {

// Null when the toolkit does not run on Wayland; the drag then has no manager and FilterEvent
// works from window coordinates.
wl_display* WaylandDisplay(wxTopLevelWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window->GetHandle()));
  return GDK_IS_WAYLAND_DISPLAY(display) ? gdk_wayland_display_get_wl_display(display) : nullptr;
}

struct Binding {
  zwp_relative_pointer_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* b = static_cast<Binding*>(data);
  if (!b->manager && std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0)
    b->manager = static_cast<zwp_relative_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
}

void OnGlobalGone(void*, wl_registry*, uint32_t) {}

// The relative-pointer manager of the toolkit's connection, asked for on a
// queue of its own so that none of the toolkit's events are handled here.
zwp_relative_pointer_manager_v1* BindManager(wl_display* display) {
  wl_event_queue* queue = wl_display_create_queue(display);
  if (!queue) return nullptr;
  // The registry inherits its queue from the proxy it is made from, so the queue is set on a
  // wrapper and the toolkit's display object keeps its own.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  Binding b;
  if (wrapper) {
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    static const wl_registry_listener listener = {OnGlobal, OnGlobalGone};
    wl_registry_add_listener(registry, &listener, &b);
    // Blocks until the compositor has announced its globals, so OnGlobal has filled b by the time
    // this returns. The registry must not outlive this function, because its listener points at
    // the local b.
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
  }
  // What is made from it goes to the toolkit's queue.
  if (b.manager) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(b.manager), nullptr);
  wl_event_queue_destroy(queue);
  return b.manager;
}

// The drag's own pointer object hears only the relative motion.
void PointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void PointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void PointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
// libwayland aborts when an event arrives whose listener entry is null, so even the ignored events
// need a function here, in the order of the struct's fields.
const wl_pointer_listener kPointerListener = {
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, PointerAxisValue120};

}  // namespace

LayerDrag::LayerDrag(wxTopLevelWindow* window, std::function<void(int, int)> moveTo,
                     std::function<void(int, int)> letGo)
    : m_window(window), m_moveTo(std::move(moveTo)), m_letGo(std::move(letGo)) {
  if (wl_display* display = WaylandDisplay(window)) m_manager = BindManager(display);
}

LayerDrag::~LayerDrag() {
  Stop();
  if (m_manager) zwp_relative_pointer_manager_v1_destroy(m_manager);
}

// Stopping first keeps a second Begin from installing the filter twice or losing the earlier
// drag's pointer objects.
void LayerDrag::Begin(int button, int pressX, int pressY, int fromX, int fromY) {
  Stop();
  m_active = true;
  m_button = button;
  m_pressX = pressX;
  m_pressY = pressY;
  m_fromX = m_atX = fromX;
  m_fromY = m_atY = fromY;
  m_movedX = m_movedY = 0;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(m_window->GetHandle())));
  // A press came: the seat has a pointer.
  if (m_manager && seat) {
    m_pointer = wl_seat_get_pointer(gdk_wayland_seat_get_wl_seat(seat));
    wl_pointer_add_listener(m_pointer, &kPointerListener, this);
    m_relative = zwp_relative_pointer_manager_v1_get_relative_pointer(m_manager, m_pointer);
    static const zwp_relative_pointer_v1_listener listener = {OnRelativeMotion};
    zwp_relative_pointer_v1_add_listener(m_relative, &listener, this);
  }
  wxEvtHandler::AddFilter(this);
}

// Does nothing when no drag is active, so End, Begin and the destructor can all call it. The
// release request exists only from a certain wl_pointer version on; older ones are just destroyed
// on this side.
void LayerDrag::Stop() {
  if (!m_active) return;
  m_active = false;
  wxEvtHandler::RemoveFilter(this);
  if (m_relative) zwp_relative_pointer_v1_destroy(m_relative);
  m_relative = nullptr;
  if (m_pointer) {
    if (wl_pointer_get_version(m_pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
      wl_pointer_release(m_pointer);
    else
      wl_pointer_destroy(m_pointer);
  }
  m_pointer = nullptr;
}

// The filter and pointer objects are gone before m_letGo runs, so the callback may begin another
// drag. Stop leaves m_atX and m_atY as they were.
void LayerDrag::End() {
  Stop();
  m_letGo(m_atX, m_atY);
}

void LayerDrag::Follow(double dx, double dy) {
  m_movedX += dx;
  m_movedY += dy;
  const int x = m_fromX + static_cast<int>(std::lround(m_movedX));
  const int y = m_fromY + static_cast<int>(std::lround(m_movedY));
  if (x == m_atX && y == m_atY) return;
  m_atX = x;
  m_atY = y;
  m_moveTo(x, y);
}

void LayerDrag::OnRelativeMotion(void* self, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx,
                                 wl_fixed_t dy, wl_fixed_t, wl_fixed_t) {
  static_cast<LayerDrag*>(self)->Follow(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
}

// Event_Processed keeps an event from the window's own handlers, Event_Skip lets it through.
int LayerDrag::FilterEvent(wxEvent& event) {
  if (event.GetEventObject() != m_window) return Event_Skip;
  const wxEventType type = event.GetEventType();
  const bool released = (type == wxEVT_LEFT_UP && m_button == 1) ||
                        (type == wxEVT_MIDDLE_UP && m_button == 2) ||
                        (type == wxEVT_RIGHT_UP && m_button == 3);
  if (released || type == wxEVT_MOUSE_CAPTURE_LOST) {
    End();
    return Event_Processed;
  }
  if (type != wxEVT_MOTION) return Event_Skip;
  const auto& mouse = static_cast<wxMouseEvent&>(event);
  // The release went elsewhere.
  if (!mouse.ButtonIsDown(static_cast<wxMouseButton>(m_button))) {
    End();
    return Event_Skip;
  }
  // Without the pointer's own motion: the place in the window counted from
  // where the window is now.
  if (!m_relative) {
    // Follow takes steps, so the total already counted is subtracted. With corner and press at 100
    // and 20, a motion at 50 gives 30 and moves the window to 130; the pointer then reads 20 in
    // the window, which gives 30 again and a step of 0.
    const double x = m_atX - m_fromX + mouse.GetX() - m_pressX, y = m_atY - m_fromY + mouse.GetY() - m_pressY;
    Follow(x - m_movedX, y - m_movedY);
  }
  return Event_Processed;
}

}  // namespace kivo::platform
