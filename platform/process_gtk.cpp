#include "platform/process.h"

#include "core/region.h"
#include "platform/layer_shell.h"

#include <gtk/gtk.h>
#include <wx/debug.h>
#include <wx/iconbndl.h>
#include <wx/log.h>

#include <malloc.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace kivo::platform {

namespace {
// Set by PrepareProcess when the user had not chosen it.
bool g_glSwitchedOff = false;
// The toolkit's backend variable as the user gave it, while PrepareProcess
// has it name the chosen backend instead.
bool g_backendReplaced = false;
std::string g_userBackend;

// Whether a GDK_BACKEND list ("x11", "wayland,x11", "*") lets the toolkit
// take this backend.
bool Allows(const char* list, const char* backend) {
  const std::string all = std::string(",") + list + ",";
  return all.find(std::string(",") + backend + ",") != std::string::npos ||
         all.find(",*,") != std::string::npos;
}

const char* NameOf(DisplayBackend backend) {
  return backend == DisplayBackend::Wayland ? "wayland" : "x11";
}

}  // namespace

DisplayBackend ChooseBackend(const char* waylandDisplay, const char* kivoBackend, const char* gdkBackend,
                             const std::function<bool()>& offersLayerShell) {
  if (!waylandDisplay || !*waylandDisplay) return DisplayBackend::X11;
  if (kivoBackend && std::strcmp(kivoBackend, "x11") == 0) return DisplayBackend::X11;
  if (gdkBackend && *gdkBackend && !Allows(gdkBackend, "wayland")) return DisplayBackend::X11;
  return offersLayerShell() ? DisplayBackend::Wayland : DisplayBackend::X11;
}

void PrepareProcess() {
  // A failed toolkit check is reported, never shown as a modal dialog to a
  // user who cannot act on it.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    std::fprintf(stderr, "%s(%d): check \"%s\" failed in %s(): %s\n",
                 static_cast<const char*>(file.utf8_str()), line, static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(msg.utf8_str()));
  });
  mallopt(M_ARENA_MAX, 1);
  const char* gdkBackend = g_getenv("GDK_BACKEND");
  const char* backend = NameOf(ChooseBackend(g_getenv("WAYLAND_DISPLAY"), g_getenv("KIVO_BACKEND"),
                                             gdkBackend, CompositorOffersLayerShell));
  gdk_set_allowed_backends(backend);
  // The toolkit takes only a backend both lists allow: one that GDK_BACKEND
  // leaves out would leave it without a display.
  if (gdkBackend && *gdkBackend && !Allows(gdkBackend, backend)) {
    g_userBackend = gdkBackend;
    g_backendReplaced = g_setenv("GDK_BACKEND", backend, TRUE);
  }
  // Loading the GL driver costs tens of megabytes and a good part of the
  // start-up, for windows that are drawn with cairo alone.
  if (!g_getenv("GDK_GL")) g_glSwitchedOff = g_setenv("GDK_GL", "disable", TRUE);
  kivo::EnsureUtf8CharacterType();
}

void TrimFreeMemory() {
  malloc_trim(0);
}

void ToolkitStarted() {
  // Programs this one starts (a reminder's program among them) may well draw
  // with GL.
  if (g_glSwitchedOff) g_unsetenv("GDK_GL");
  g_glSwitchedOff = false;
  if (g_backendReplaced) g_setenv("GDK_BACKEND", g_userBackend.c_str(), TRUE);
  g_backendReplaced = false;
}

void LogToStderr() {
  delete wxLog::SetActiveTarget(new wxLogStderr);
}

void SetDefaultIcons(const wxIconBundle& icons) {
  GList* pictures = nullptr;
  for (size_t i = 0; i < icons.GetIconCount(); ++i) {
    const wxIcon icon = icons.GetIconByIndex(i);
    if (GdkPixbuf* picture = icon.GetPixbuf()) pictures = g_list_append(pictures, picture);
  }
  gtk_window_set_default_icon_list(pictures);  // takes its own references
  g_list_free(pictures);
}

}  // namespace kivo::platform
