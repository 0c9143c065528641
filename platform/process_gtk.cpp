#include "platform/process.h"

#include "core/region.h"

#include <gdk/gdk.h>
#include <wx/log.h>

namespace kivo::platform {

void PrepareProcess() {
  gdk_set_allowed_backends("x11");
  kivo::EnsureUtf8CharacterType();
}

void LogToStderr() { delete wxLog::SetActiveTarget(new wxLogStderr); }

}  // namespace kivo::platform
