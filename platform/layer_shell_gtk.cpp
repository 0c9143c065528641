/*
 * Asks the compositor over a short-lived connection, where each announced global passes through a
 * listener that sets one flag, and answers the later questions from the toolkit's own display.
 */
#include "platform/layer_shell.h"

#include <gdk/gdkx.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kivo::platform {
namespace {

struct DisplayClose {
  void operator()(wl_display* d) const { wl_display_disconnect(d); }
};
struct RegistryDestroy {
  void operator()(wl_registry* r) const { wl_registry_destroy(r); }
};

void OnGlobal(void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
  // Called once per global, so the flag is only ever set: a later interface must not clear it.
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(found) = true;
}

// libwayland aborts on an event whose listener entry is null, so removals need a handler too.
void OnGlobalGone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {OnGlobal, OnGlobalGone};

}  // namespace

bool CompositorOffersLayerShell() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // A socket handed over by the compositor serves one connection only: the
  // toolkit's.
  if (!name || !*name || std::getenv("WAYLAND_SOCKET")) return false;
  std::unique_ptr<wl_display, DisplayClose> display(wl_display_connect(name));
  if (!display) return false;
  // Declared after the display so that it is destroyed first, while its connection is still open.
  std::unique_ptr<wl_registry, RegistryDestroy> registry(wl_display_get_registry(display.get()));
  if (!registry) return false;
  bool found = false;
  wl_registry_add_listener(registry.get(), &kListener, &found);
  // The compositor announces all its globals before it answers.
  if (wl_display_roundtrip(display.get()) < 0) return false;
  return found;
}

bool LayerShellInUse() {
  return gtk_layer_is_supported();
}

bool WindowsPlaceable() {
  GdkDisplay* display = gdk_display_get_default();
  // With no default display the answer is true; an XWayland display counts as X11.
  return !display || GDK_IS_X11_DISPLAY(display);
}

}  // namespace kivo::platform
