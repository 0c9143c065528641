#include "platform/process.h"

#include "core/region.h"

#include <gdk/gdk.h>
#include <wx/debug.h>
#include <wx/log.h>

#include <cstdio>

namespace kivo::platform {

void PrepareProcess() {
  // A failed toolkit check is reported, never shown as a modal dialog to a
  // user who cannot act on it.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    std::fprintf(stderr, "%s(%d): check \"%s\" failed in %s(): %s\n", static_cast<const char*>(file.utf8_str()),
                 line, static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
  });
  gdk_set_allowed_backends("x11");
  kivo::EnsureUtf8CharacterType();
}

void LogToStderr() { delete wxLog::SetActiveTarget(new wxLogStderr); }

}  // namespace kivo::platform
