#include "platform/process.h"

#include "core/region.h"

#include <gtk/gtk.h>
#include <wx/debug.h>
#include <wx/iconbndl.h>
#include <wx/log.h>

#include <malloc.h>
#include <cstdio>

namespace kivo::platform {

namespace {
// Set by PrepareProcess when the user had not chosen it.
bool g_glSwitchedOff = false;
}  // namespace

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
  gdk_set_allowed_backends("x11");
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
