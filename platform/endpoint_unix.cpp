#include "platform/endpoint.h"

#include "platform/unique_fd.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kivo::platform {
namespace {

constexpr int kReadTimeoutMs = 2000;
constexpr size_t kMaxLine = 128;

std::string EndpointFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/KivoClock";
  return "/tmp/KivoClock-" + std::to_string(::getuid());
}

// Creates the folder 0700 when absent; refuses one that is a link, not a
// folder, or owned by someone else (a shared /tmp can hold a planted one).
bool PrepareFolder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

bool FillAddress(sockaddr_un& addr, const std::string& path) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

// One line of at most kMaxLine bytes, without its line feed; false on
// time-out, end of stream or an overlong line.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
  line.clear();
  char c;
  while (line.size() <= kMaxLine) {
    if (!WaitReadable(fd, timeoutMs)) return false;
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

void WriteText(int fd, const char* text) { (void)!::send(fd, text, std::strlen(text), MSG_NOSIGNAL); }

// "1124 <code>" with a decimal code in the int range.
bool ParseResultLine(const std::string& line, int& code) {
  if (line.compare(0, 5, "1124 ") != 0 || line.size() == 5 || line.size() > 16) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(line.c_str() + 5, &end, 10);
  if (errno || *end || v < INT32_MIN || v > INT32_MAX || !(std::isdigit(line[5]) || line[5] == '-'))
    return false;
  code = static_cast<int>(v);
  return true;
}

}  // namespace

std::string ClockEndpointPath() { return EndpointFolder() + "/clock.sock"; }

struct ClockEndpoint::Impl {
  UniqueFd listener;
  UniqueFd wakeRead, wakeWrite;
  std::thread thread;
  Handler handler;
  ShowHandler showHandler;
  Dispatcher dispatcher;
  std::mutex mutex;
  std::condition_variable cv;
  bool stopping = false;

  void Serve() {
    for (;;) {
      pollfd fds[2] = {{listener.get(), POLLIN, 0}, {wakeRead.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      UniqueFd conn(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (conn.valid()) HandleConnection(conn.get());
    }
  }

  void HandleConnection(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) return;
    std::string line;
    if (!ReadLine(fd, line, kReadTimeoutMs)) {
      WriteText(fd, "ERR\n");
      return;
    }
    int code = 0;
    std::function<void()> work;
    if (line == "SHOW" && showHandler)
      work = showHandler;
    else if (ParseResultLine(line, code))
      work = [this, code] { handler(code); };
    if (!work) {
      WriteText(fd, "ERR\n");
      return;
    }
    // Handled on the GUI thread; the sender waits for it, as for a message sent to a window.
    auto done = std::make_shared<bool>(false);
    dispatcher([this, work, done] {
      work();
      std::lock_guard<std::mutex> lock(mutex);
      *done = true;
      cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(30), [&] { return *done || stopping; });
    WriteText(fd, *done ? "OK\n" : "ERR\n");
  }
};

ClockEndpoint::ClockEndpoint() = default;

ClockEndpoint::~ClockEndpoint() { Stop(); }

bool ClockEndpoint::Start(Handler handler, Dispatcher dispatcher) {
  Stop();
  auto impl = std::make_unique<Impl>();
  impl->handler = std::move(handler);
  impl->showHandler = m_showHandler;
  impl->dispatcher = std::move(dispatcher);
  if (!PrepareFolder(EndpointFolder())) return false;
  const std::string path = ClockEndpointPath();
  sockaddr_un addr;
  if (!FillAddress(addr, path)) return false;
  impl->listener.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!impl->listener.valid()) return false;
  // The caller holds the per-user lock, so a socket here is a dead clock's.
  ::unlink(path.c_str());
  if (::bind(impl->listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(impl->listener.get(), 16) != 0)
    return false;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  impl->wakeRead.reset(pipeFds[0]);
  impl->wakeWrite.reset(pipeFds[1]);
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Serve(); });
  m_impl = std::move(impl);
  return true;
}

void ClockEndpoint::OnShow(ShowHandler handler) { m_showHandler = std::move(handler); }

void ClockEndpoint::Stop() {
  if (!m_impl) return;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->stopping = true;
    m_impl->cv.notify_all();
  }
  (void)!::write(m_impl->wakeWrite.get(), "x", 1);
  if (m_impl->thread.joinable()) m_impl->thread.join();
  ::unlink(ClockEndpointPath().c_str());
  m_impl.reset();
}

std::string SendLineToClock(const std::string& line, int timeoutMs) {
  sockaddr_un addr;
  if (!FillAddress(addr, ClockEndpointPath())) return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
  const std::string out = line + "\n";
  if (::send(fd.get(), out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) return {};
  std::string answer;
  ReadLine(fd.get(), answer, timeoutMs);
  return answer;
}

SendResult SendResultToClock(int code, int timeoutMs) {
  if (!ClockIsRunning()) return SendResult::NoClock;
  return SendLineToClock("1124 " + std::to_string(code), timeoutMs) == "OK" ? SendResult::Ok
                                                                           : SendResult::Failed;
}

bool AskClockToShow(int timeoutMs) { return SendLineToClock("SHOW", timeoutMs) == "OK"; }

bool ClockIsRunning() {
  sockaddr_un addr;
  if (!FillAddress(addr, ClockEndpointPath())) return false;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  return fd.valid() && ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

}  // namespace kivo::platform
