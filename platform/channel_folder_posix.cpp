#include "platform/channel_folder.h"

#include "platform/unique_fd.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kivo::platform {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* pw = ::getpwuid(::geteuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

}  // namespace

std::string ChannelFolder() {
  // The runtime folder must be absolute to count (as the base directory
  // rules say); anything else falls back to the home folder.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/KivoClock";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.cache/KivoClock";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool PrepareChannelFolder(const std::string& folder) {
  // Never the root or working folder, whatever a caller passes.
  if (folder.empty() || folder == "/" || folder == ".") return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT) {
    // "$HOME/.cache" may not be there yet.
    ::mkdir(FolderOf(folder).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
  }
  // Opened without following a link, then judged by what was opened.
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  return (st.st_mode & 07777) == 0700 || ::fchmod(fd.get(), 0700) == 0;
}

bool ChannelFolderIsOurs(const std::string& folder) {
  struct stat st;
  return !folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

}  // namespace kivo::platform
