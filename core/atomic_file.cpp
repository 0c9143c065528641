/*
 * Reads files up to a size limit and replaces them whole through a temporary file that is renamed
 * into place. Both ways of opening for reading use a non-blocking open, then test the open
 * descriptor rather than the path. A save that is killed before its rename leaves its temporary
 * behind; the sweep at the end finds such files by the name pattern the save gives them.
 */
#include "core/atomic_file.h"

#include "core/unique_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace kivo {
namespace {

// write may take fewer bytes than offered, so the loop drops what was taken and offers the rest:
// of 10000 bytes with 4096 taken, 5904 remain. An interrupted call took nothing and is repeated.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

UniqueFd OpenRegularFile(const std::string& path, uint64_t maxBytes) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > maxBytes)
    return UniqueFd();
  // Reads of a regular file never wait anyway; the flag only kept open from waiting.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

FileRead ReadFileUpTo(const std::string& path, std::string& bytes, size_t maxBytes) {
  bytes.clear();
  // Not blocking: a named pipe in a file's place must not hang the program.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // ENOTDIR means a parent in the path is no folder, so the file cannot exist. KivoConfig saves
  // after Absent but not after Failed.
  if (!fd) return errno == ENOENT || errno == ENOTDIR ? FileRead::Absent : FileRead::Failed;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FileRead::Failed;
  char buf[8192];
  // One byte past the limit tells a file of exactly maxBytes from a longer one.
  while (bytes.size() <= maxBytes) {
    // With maxBytes 10000 the reads ask for 8192, then 1809 bytes; reaching 10001 ends the loop as
    // too large.
    const ssize_t n = ::read(fd.get(), buf, std::min(sizeof buf, maxBytes + 1 - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileRead::Failed;
    if (n == 0) return FileRead::Ok;
    bytes.append(buf, static_cast<size_t>(n));
  }
  bytes.resize(maxBytes);
  return FileRead::TooLarge;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes) {
  const FileRead read = ReadFileUpTo(path, bytes, maxBytes);
  return read == FileRead::Ok || read == FileRead::TooLarge;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, bool flush) {
  // mkstemp creates its file for the owner alone, so the mode must be set: this one for a new
  // file, the old file's otherwise.
  mode_t mode = 0644;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return false;
    mode = st.st_mode & 07777;
  }
  // Beside path because rename cannot cross file systems. mkstemp replaces the X's in tmp itself.
  std::string tmp = path + ".XXXXXX";
  UniqueFd fd(::mkstemp(tmp.data()));
  if (!fd) return false;
  // A write past a file-size limit must fail, not kill the program.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  const bool written =
      WriteAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 && (!flush || ::fsync(fd.get()) == 0);
  ::sigaction(SIGXFSZ, &old, nullptr);
  // A failed close can be the first word of a failed write.
  if (::close(fd.release()) != 0 || !written || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// The length test comes first, which keeps the index of the dot in range.
bool IsTemporaryOf(std::string_view name, std::string_view target) {
  constexpr size_t kSuffix = 7;  // "." and mkstemp's six letters or digits
  if (target.empty() || name.size() != target.size() + kSuffix || name.substr(0, target.size()) != target ||
      name[target.size()] != '.')
    return false;
  return std::all_of(name.end() - 6, name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

int RemoveStaleTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& ours, int minAgeSeconds) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  // At time 1000 with an age of 60, a file changed at 939 goes and one changed at 940 stays.
  const time_t before = std::time(nullptr) - minAgeSeconds;
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    // Keeps the subtraction below from wrapping and the target from being empty.
    if (name.size() <= 7) continue;
    const std::string_view target = name.substr(0, name.size() - 7);
    if (!IsTemporaryOf(name, target) || !ours(target)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_mtime >= before)
      continue;
    if (::unlinkat(::dirfd(dir), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace kivo
