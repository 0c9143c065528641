/*
 * Finds, writes and deletes the one desktop entry that starts the clock at login. SetAutorun
 * drives the rest: it asks AutorunExists whether there is anything to change, then has
 * AutorunEntryText build the content from the program's path and the current folder. Nothing is
 * cached, so each call follows the environment as it is then.
 */
#include "platform/autostart.h"

#include "core/atomic_file.h"
#include "platform/spawn.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace kivo::platform {
namespace {

const char kEntryName[] = "Kivo日历时钟.desktop";
const char kName[] = "Kivo日历时钟";
const char kDescription[] = "Kivo日历时钟，集时钟日历显示，整点报时，定时提醒，主题更换于一体。";

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Without a usable HOME, the user database supplies the folder.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return std::string();
}

// Escapes of a string value; applied after the Exec quoting, undone first by
// readers.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// Creates the folder and its missing parents, new ones private to the user.
bool MakeFolders(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = path.find_last_of('/');
  // Recurses up to the nearest existing folder, then creates downwards: with only /home/u present,
  // .config is made before autostart.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  // Another program may create the folder between stat and mkdir, so EEXIST counts as success.
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string AutostartFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/autostart";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config/autostart";
}

std::string AutorunEntryPath() {
  const std::string folder = AutostartFolder();
  return folder.empty() ? std::string() : folder + "/" + kEntryName;
}

std::string QuoteExecArgument(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';  // a literal percent sign, not a field code
    out += c;
  }
  return out + "\"";
}

std::string AutorunEntryText(const std::string& exe, const std::string& workDir) {
  // Quoting comes first, then escaping: a$b becomes "a\$b" and is written as "a\\$b".
  return std::string("[Desktop Entry]\n") + "Type=Application\n" + "Name=" + kName + "\n" +
         "Comment=" + kDescription + "\n" + "Exec=" + EscapeValue(QuoteExecArgument(exe)) + "\n" +
         "Path=" + EscapeValue(workDir) + "\n";
}

bool AutorunExists() {
  const std::string path = AutorunEntryPath();
  struct stat st;
  // lstat does not follow links, so a dangling link counts as an entry too and can be deleted.
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

void SetAutorun(bool wanted) {
  const std::string path = AutorunEntryPath();
  if (path.empty()) return;
  const bool exists = AutorunExists();
  if (wanted && !exists) {
    // Started by the installed launcher, a login starts the clock the same way.
    const char* launcher = std::getenv("KIVO_LAUNCHER");
    const std::string exe = launcher && *launcher == '/' ? std::string(launcher) : ExecutablePath();
    // Given no buffer, getcwd allocates one, hence the free below; on failure it returns null,
    // which free accepts.
    char* cwd = ::getcwd(nullptr, 0);
    if (!exe.empty() && cwd && MakeFolders(AutostartFolder()))
      kivo::WriteFileAtomically(path, AutorunEntryText(exe, cwd));
    std::free(cwd);
  } else if (!wanted && exists) {
    ::unlink(path.c_str());
  }
}

}  // namespace kivo::platform
