/*
 * Carries bytes from one process to another through a private file or, failing that, through
 * environment strings. HandOverTipGroups tries the file first and returns the changes that name it
 * or hold the pieces; TakeTipGroups, in the started process, follows what is set. The two share
 * only the environment and the folder, so variable names, piece numbers and file prefix must agree
 * on both sides. SweepTipGroupFiles clears away old files that were not taken.
 */
#include "platform/tip_handoff.h"

#include "core/tip_handoff.h"
#include "platform/channel_folder.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace kivo::platform {
namespace {

constexpr std::string_view kFilePrefix = "tip-text-";

// One write may take only part of the bytes, so the rest is tried again. A result of 0 counts as
// failure, or the loop might not end.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A bare name of a hand-over file; nothing else is opened.
bool IsHandOverName(std::string_view name) {
  return name.size() > kFilePrefix.size() && name.substr(0, kFilePrefix.size()) == kFilePrefix &&
         name.find('/') == std::string_view::npos;
}

std::string WriteFile(std::string_view bytes, const std::string& folder) {
  if (folder.empty() || !PrepareChannelFolder(folder)) return {};
  std::string path = folder + "/" + std::string(kFilePrefix) + "XXXXXX";
  // mkostemp puts the chosen letters over the X's in path itself, so path is the real name from
  // here on.
  const UniqueFd fd(::mkostemp(path.data(), O_CLOEXEC));  // mode 0600, a name no one had
  if (!fd.valid()) return {};
  if (!WriteAll(fd.get(), bytes)) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

std::string PieceName(size_t i) {
  return std::string(kTipGroupsVariable) + "_" + std::to_string(i);
}

// The bytes from the environment pieces; false when there are none or they
// do not add up.
bool FromEnvironment(std::string& bytes) {
  const char* count = std::getenv(kTipGroupsVariable);
  if (!count) return false;
  char* end = nullptr;
  const unsigned long n = std::strtoul(count, &end, 10);
  // The limit is 1048576 / 131008 + 1 = 9, the most pieces the writing side makes. An empty value
  // needs its own test, as strtoul leaves end at its closing zero too.
  if (*count == '\0' || *end != '\0' || n == 0 || n > kEnvironmentMaxBytes / kEnvironmentPieceBytes + 1)
    return false;
  for (size_t i = 1; i <= n; ++i) {
    const char* piece = std::getenv(PieceName(i).c_str());
    if (!piece) return false;
    bytes += piece;
  }
  return true;
}

bool FromFile(const char* name, const std::string& folder, std::string& bytes) {
  if (!IsHandOverName(name) || folder.empty() || !ChannelFolderIsOurs(folder)) return false;
  const std::string path = folder + "/" + name;
  // O_NONBLOCK keeps the open from waiting for a writer on a named pipe. The checks below use the
  // open descriptor, so they hold for the very file that is read.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0)
    return false;
  // Read once: whatever the file holds, it goes.
  ::unlink(path.c_str());
  // The open descriptor keeps the contents readable after the unlink.
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.size() > kTipGroupsMaxBytes) return false;
  }
}

}  // namespace

std::vector<std::string> HandOverTipGroups(std::string_view bytes, std::string* file,
                                           const std::string& folder) {
  // A bare name clears its variable. Entry 0 is the file's name, 1 the count, 2 to 10 the nine
  // pieces; what is not filled in below stays bare, so no inherited value mixes with this
  // hand-over.
  std::vector<std::string> env = {kTipGroupsFileVariable, kTipGroupsVariable};
  for (size_t i = 1; i <= kEnvironmentMaxBytes / kEnvironmentPieceBytes + 1; ++i) env.push_back(PieceName(i));
  if (file) file->clear();
  if (bytes.empty()) return env;
  if (std::string path = WriteFile(bytes, folder); !path.empty()) {
    env[0] += "=" + path.substr(path.rfind('/') + 1);
    if (file) *file = std::move(path);
    return env;
  }
  // An environment string ends at its first zero byte, so bytes holding one would arrive cut
  // short.
  if (bytes.size() > kEnvironmentMaxBytes || bytes.find('\0') != std::string_view::npos) return env;
  // Rounds up: 300025 bytes give (300025 + 131007) / 131008 = 3 pieces, the last one shorter.
  const size_t pieces = (bytes.size() + kEnvironmentPieceBytes - 1) / kEnvironmentPieceBytes;
  env[1] += "=" + std::to_string(pieces);
  for (size_t i = 0; i < pieces; ++i)
    env[2 + i] += "=" + std::string(bytes.substr(i * kEnvironmentPieceBytes, kEnvironmentPieceBytes));
  return env;
}

void SweepTipGroupFiles(const std::string& folder, long maxAgeSeconds) {
  if (folder.empty() || !ChannelFolderIsOurs(folder)) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(dir.get())) {
    struct stat st;
    if (!IsHandOverName(e->d_name) || ::fstatat(::dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > maxAgeSeconds)
      ::unlinkat(::dirfd(dir.get()), e->d_name, 0);
  }
}

bool TakeTipGroups(std::string& bytes, const std::string& folder) {
  bytes.clear();
  const char* name = std::getenv(kTipGroupsFileVariable);
  // When the file variable is set, it alone decides: the pieces are not tried after a refused
  // file. A failed read can leave a part in bytes, hence the clearing below.
  const bool got = name ? FromFile(name, folder, bytes) : FromEnvironment(bytes);
  if (!got) bytes.clear();
  return got;
}

}  // namespace kivo::platform
