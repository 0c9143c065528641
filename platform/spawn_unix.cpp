/*
 * Starts a program detached by forking twice, and learns through a pipe whether exec worked.
 * SpawnDetached builds the argument and environment arrays, the middle process forks and exits,
 * and the grandchild resets its signals, marks descriptors and execs. The parent reaps the middle
 * process, then reads the pipe until it closes or brings an errno.
 */
#include "platform/spawn.h"

#include "platform/unique_fd.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <string_view>

namespace kivo::platform {
namespace {

// Marks every descriptor above standard error close-on-exec. Only calls
// that are safe between fork and exec.
void CloseOnExecAll() {
  // Marking instead of closing keeps the error pipe usable until exec succeeds. Where the call
  // fails, the loop below does the same one descriptor at a time, up to 65536 at most.
  if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0) return;
  const long max = ::sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (max > 0 && max < 65536 ? max : 65536); ++fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

void ReportErrno(int fd) {
  // Saved first, since write may change errno.
  const int e = errno;
  ssize_t unused = ::write(fd, &e, sizeof e);
  (void)unused;
}

}  // namespace

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
  // Everything the children need is made before forking.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  const auto changed = [&](std::string_view entry) {
    // Without "=" find gives npos and the whole entry is the name, so both "A=1" and a bare "A"
    // drop an inherited "A=0".
    const std::string_view name = entry.substr(0, entry.find('='));
    for (const std::string& e : environment)
      if (std::string_view(e).substr(0, e.find('=')) == name) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!changed(*e)) envp.push_back(*e);
  // Bare names have done their work by now: they removed the inherited entry and add nothing.
  for (const std::string& e : environment)
    if (e.find('=') != std::string::npos) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec makes a successful exec close the write end, which the parent sees as end of
  // file.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The middle process only forks and ends, so the program is adopted by
    // init and reaped there.
    readEnd.reset();
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      ReportErrno(writeEnd.get());
      ::_exit(1);
    }
    if (grandchild > 0) ::_exit(0);
    // A signal mask and ignored signals survive exec, so the program would otherwise inherit this
    // process's settings.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    CloseOnExecAll();
    ::execve(program.c_str(), argv.data(), envp.data());
    ReportErrno(writeEnd.get());
    ::_exit(127);
  }
  // While the parent held its own write end, the read below would never see end of file.
  writeEnd.reset();
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes unread when exec succeeds; otherwise it brings errno.
  int childErrno = 0;
  ssize_t n;
  while ((n = ::read(readEnd.get(), &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
  }
  // An empty pipe alone proves nothing: a middle process killed before its fork also leaves it
  // empty, so its exit status must be 0 too.
  return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kivo::platform
