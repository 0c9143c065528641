#include "platform/endpoint.h"

#include "platform/channel_folder.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A client has this long to send its whole line, however it doles it out.
constexpr auto kLineTime = std::chrono::milliseconds(2000);
// The GUI thread is given this long to handle a line before it is answered ERR.
constexpr auto kHandleTime = std::chrono::seconds(30);
constexpr size_t kMaxLine = 128;
// Clients served at once; more wait in the listen queue.
constexpr size_t kMaxClients = 64;
// How long ClockIsRunning waits for a connection.
constexpr int kConnectTimeoutMs = 3000;

bool FillAddress(sockaddr_un& addr, const std::string& path) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsUs(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, INT32_MAX)) : 0;
}

// Waits for events on fd until the deadline; false on time-out.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, MsLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

void WriteText(int fd, const char* text) {
  (void)!::send(fd, text, std::strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT);
}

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

// A connection to the clock of this user, made before the deadline: only in
// a folder of this user's own, and only to a server running as this user.
UniqueFd ConnectToClock(Clock::time_point deadline) {
  const std::string path = ClockEndpointPath();
  sockaddr_un addr;
  if (path.empty() || !ChannelFolderIsOurs(FolderOf(path)) || !FillAddress(addr, path)) return UniqueFd();
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return UniqueFd();
  for (;;) {
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EINPROGRESS) {
      int error = 0;
      socklen_t len = sizeof error;
      if (!WaitFor(fd.get(), POLLOUT, deadline) ||
          ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0)
        return UniqueFd();
      break;
    }
    // A full listen queue: try again until the deadline.
    if (errno != EAGAIN || MsLeft(deadline) == 0) return UniqueFd();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20, MsLeft(deadline))));
  }
  return PeerIsUs(fd.get()) ? std::move(fd) : UniqueFd();
}

// The answer line without its line feed; false when none came in time.
bool ReadAnswer(int fd, std::string& answer, Clock::time_point deadline) {
  answer.clear();
  char buf[kMaxLine];
  while (answer.size() <= kMaxLine) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    answer.append(buf, static_cast<size_t>(n));
    const size_t end = answer.find('\n');
    if (end != std::string::npos) {
      answer.resize(end);
      return true;
    }
  }
  return false;
}

enum class Exchange { Answered, NoClock };

// Sends the line and waits for the answer, all within timeoutMs.
Exchange SendLine(const std::string& line, int timeoutMs, std::string& answer) {
  answer.clear();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const UniqueFd fd = ConnectToClock(deadline);
  if (!fd.valid()) return Exchange::NoClock;
  const std::string out = line + "\n";
  if (!WaitFor(fd.get(), POLLOUT, deadline) ||
      ::send(fd.get(), out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size()))
    return Exchange::NoClock;
  return ReadAnswer(fd.get(), answer, deadline) ? Exchange::Answered : Exchange::NoClock;
}

}  // namespace

std::string ClockEndpointPath() {
  const std::string folder = ChannelFolder();
  return folder.empty() ? std::string() : folder + "/clock.sock";
}

// One thread serves every client at once from a poll loop: a client that is
// slow to send its line holds up no other, and is dropped when its time is
// up. A line is handed to the GUI thread; the client is answered when that
// reports back, through the wake pipe.
struct ClockEndpoint::Impl {
  // What the GUI thread reports to the serving thread; shared with the
  // queued work, which may run after the endpoint stopped.
  struct Reports {
    std::mutex mutex;
    std::vector<uint64_t> handled;
    bool stopping = false;
    UniqueFd wakeWrite;

    void Wake() { (void)!::write(wakeWrite.get(), "x", 1); }
  };

  struct Client {
    UniqueFd fd;
    std::string received;
    Clock::time_point deadline;
    uint64_t work = 0;  // set while the GUI thread handles its line
  };

  UniqueFd listener, wakeRead;
  std::shared_ptr<Reports> reports = std::make_shared<Reports>();
  std::thread thread;
  Handler handler;
  ShowHandler showHandler;
  Dispatcher dispatcher;
  std::string path;
  std::vector<Client> clients;
  uint64_t lastWork = 0;

  void Serve() {
    std::vector<pollfd> fds;
    for (;;) {
      Clock::time_point next = Clock::time_point::max();
      for (const Client& c : clients) next = std::min(next, c.deadline);
      fds.clear();
      fds.push_back({wakeRead.get(), POLLIN, 0});
      fds.push_back({listener.get(), static_cast<short>(clients.size() < kMaxClients ? POLLIN : 0), 0});
      for (const Client& c : clients) fds.push_back({c.fd.get(), static_cast<short>(c.work ? 0 : POLLIN), 0});
      const int timeout = next == Clock::time_point::max() ? -1 : MsLeft(next);
      if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;

      // Clients first, while their indexes still match the poll entries.
      for (size_t i = clients.size(); i-- > 0;) {
        if (!fds[i + 2].revents) continue;
        if (clients[i].work)  // hung up while its line is handled
          clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
        else
          Receive(i);
      }
      if (fds[0].revents && !TakeReports()) return;
      DropLate();
      if (fds[1].revents) Accept();
    }
  }

  // False when the endpoint stops.
  bool TakeReports() {
    char drain[64];
    while (::read(wakeRead.get(), drain, sizeof drain) > 0) {
    }
    std::vector<uint64_t> handled;
    {
      std::lock_guard<std::mutex> lock(reports->mutex);
      if (reports->stopping) return false;
      handled.swap(reports->handled);
    }
    for (uint64_t work : handled)
      for (size_t i = 0; i < clients.size(); ++i)
        if (clients[i].work == work) {
          Answer(i, "OK\n");
          break;
        }
    return true;
  }

  void Accept() {
    while (clients.size() < kMaxClients) {
      UniqueFd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!fd.valid()) return;
      if (!PeerIsUs(fd.get())) continue;  // another user's: closed unanswered
      clients.push_back({std::move(fd), {}, Clock::now() + kLineTime, 0});
    }
  }

  void Answer(size_t i, const char* text) {
    WriteText(clients[i].fd.get(), text);
    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
  }

  void Receive(size_t i) {
    Client& c = clients[i];
    char buf[kMaxLine + 1];
    const ssize_t n = ::recv(c.fd.get(), buf, kMaxLine + 1 - c.received.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) return Answer(i, "ERR\n");  // gone, or closed before a line end
    c.received.append(buf, static_cast<size_t>(n));
    const size_t end = c.received.find('\n');
    if (end == std::string::npos) {
      if (c.received.size() > kMaxLine) Answer(i, "ERR\n");
      return;
    }
    // One line per connection: whatever follows it is never looked at.
    const std::string line = c.received.substr(0, end);
    int code = 0;
    std::function<void()> work;
    if (line == "SHOW" && showHandler)
      work = showHandler;
    else if (ParseResultLine(line, code))
      work = [h = handler, code] { h(code); };
    if (!work) return Answer(i, "ERR\n");
    // Handled on the GUI thread; the sender waits for it, as for a message
    // sent to a window.
    c.work = ++lastWork;
    c.deadline = Clock::now() + kHandleTime;
    dispatcher([r = reports, id = c.work, work = std::move(work)] {
      work();
      std::lock_guard<std::mutex> lock(r->mutex);
      r->handled.push_back(id);
      r->Wake();
    });
  }

  void DropLate() {
    const Clock::time_point now = Clock::now();
    for (size_t i = clients.size(); i-- > 0;)
      if (clients[i].deadline <= now) Answer(i, "ERR\n");
  }
};

ClockEndpoint::ClockEndpoint() = default;

ClockEndpoint::~ClockEndpoint() {
  Stop();
}

bool ClockEndpoint::Start(Handler handler, Dispatcher dispatcher) {
  Stop();
  auto impl = std::make_unique<Impl>();
  impl->handler = std::move(handler);
  impl->showHandler = m_showHandler;
  impl->dispatcher = std::move(dispatcher);
  impl->path = ClockEndpointPath();
  if (impl->path.empty() || !PrepareChannelFolder(FolderOf(impl->path))) return false;
  sockaddr_un addr;
  if (!FillAddress(addr, impl->path)) return false;
  impl->listener.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!impl->listener.valid()) return false;
  // The caller holds the per-user lock, so a socket here is a dead clock's.
  ::unlink(impl->path.c_str());
  if (::bind(impl->listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(impl->listener.get(), 16) != 0)
    return false;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  impl->wakeRead.reset(pipeFds[0]);
  impl->reports->wakeWrite.reset(pipeFds[1]);
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Serve(); });
  m_impl = std::move(impl);
  return true;
}

void ClockEndpoint::OnShow(ShowHandler handler) {
  m_showHandler = std::move(handler);
}

void ClockEndpoint::Stop() {
  if (!m_impl) return;
  {
    std::lock_guard<std::mutex> lock(m_impl->reports->mutex);
    m_impl->reports->stopping = true;
    m_impl->reports->Wake();
  }
  if (m_impl->thread.joinable()) m_impl->thread.join();
  // Clients still waiting learn that their line was not handled.
  for (size_t i = m_impl->clients.size(); i-- > 0;) m_impl->Answer(i, "ERR\n");
  ::unlink(m_impl->path.c_str());
  m_impl.reset();
}

std::string SendLineToClock(const std::string& line, int timeoutMs) {
  std::string answer;
  SendLine(line, timeoutMs, answer);
  return answer;
}

SendResult SendResultToClock(int code, int timeoutMs) {
  std::string answer;
  if (SendLine("1124 " + std::to_string(code), timeoutMs, answer) == Exchange::NoClock)
    return SendResult::NoClock;
  return answer == "OK" ? SendResult::Ok : SendResult::Failed;
}

bool AskClockToShow(int timeoutMs) {
  return SendLineToClock("SHOW", timeoutMs) == "OK";
}

bool ClockIsRunning() {
  return ConnectToClock(Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs)).valid();
}

}  // namespace kivo::platform
