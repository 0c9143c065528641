/*
 * Turns a program name or path into a detached process or a hand-off to the desktop's default
 * application, with StartProgram choosing the route from what stat finds.
 */
#include "platform/launch.h"

#include "platform/glib_handle.h"
#include "platform/spawn.h"

#include <gio/gio.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace kivo::platform {
namespace {

bool OpenWithDefaultApplication(const std::string& path) {
  // A file URI needs an absolute path, so a relative one is resolved against the working folder
  // first.
  GChars absolute(g_canonicalize_filename(path.c_str(), nullptr));
  GChars uri(g_filename_to_uri(absolute.get(), nullptr, nullptr));
  if (!uri) return false;
  GErrorRef error;
  return g_app_info_launch_default_for_uri(uri.get(), nullptr, error.replace());
}

}  // namespace

std::string ExecutableFolder() {
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  // For "/KivoClock" the slash is at 0, and an empty prefix would read as unknown to
  // StartCompanion.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool StartCompanion(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment) {
  const std::string folder = ExecutableFolder();
  if (folder.empty()) return false;
  return SpawnDetached(folder + "/" + program, arguments, environment);
}

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    // Folders usually pass X_OK too, since it means search permission there, so only regular files
    // are run.
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0)
      return SpawnDetached(path.find('/') == std::string::npos ? "./" + path : path, arguments);
    return OpenWithDefaultApplication(path);
  }
  if (path.find('/') != std::string::npos) return false;
  GChars found(g_find_program_in_path(path.c_str()));
  return found && SpawnDetached(found.get(), arguments);
}

}  // namespace kivo::platform
