#include "platform/launch.h"

#include <gio/gio.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>

namespace kivo::platform {
namespace {

struct GFreeDeleter {
  void operator()(gchar* p) const { g_free(p); }
};
using GChars = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};

// Without G_SPAWN_DO_NOT_REAP_CHILD the program is started through an
// intermediate child that GLib reaps at once, so no zombie is left.
bool Spawn(const std::string& file, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(file.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  const bool ok =
      g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
  std::unique_ptr<GError, GErrorDeleter> owned(error);
  return ok;
}

bool OpenWithDefaultApplication(const std::string& path) {
  GChars absolute(g_canonicalize_filename(path.c_str(), nullptr));
  GChars uri(g_filename_to_uri(absolute.get(), nullptr, nullptr));
  if (!uri) return false;
  GError* error = nullptr;
  const bool ok = g_app_info_launch_default_for_uri(uri.get(), nullptr, &error);
  std::unique_ptr<GError, GErrorDeleter> owned(error);
  return ok;
}

}  // namespace

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  const std::string exe(buf, n);
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool StartCompanion(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string folder = ExecutableFolder();
  if (folder.empty()) return false;
  return Spawn(folder + "/" + program, arguments);
}

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0)
      return Spawn(path.find('/') == std::string::npos ? "./" + path : path, arguments);
    return OpenWithDefaultApplication(path);
  }
  if (path.find('/') != std::string::npos) return false;
  GChars found(g_find_program_in_path(path.c_str()));
  return found && Spawn(found.get(), arguments);
}

}  // namespace kivo::platform
