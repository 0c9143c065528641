/*
 * Plays a scripted SNTP server over UDP on the loopback network. The constructor binds the socket,
 * Serve hands the script to one thread, and Run loops there around poll until it is woken or its
 * minute is up. The first datagram fixes the client, the request to answer and the moment from
 * which reply delays count; later ones are only recorded. The test's thread reads the records
 * through accessors that share a mutex with Run, and the destructor wakes and joins the thread
 * before closing its descriptors.
 */
#include "ntp/tests/test_ntp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace kivo::test {
namespace {

// The port is in host byte order; 0 lets the kernel pick a free one at bind.
sockaddr_in Loopback(const char* address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  ::inet_pton(AF_INET, address, &a.sin_addr);
  return a;
}

// A socket to send a reply from: the server's own, or one elsewhere on the
// loopback network (another address with the server's port where it is free).
int SenderFor(Reply::From from, int serverFd, uint16_t serverPort) {
  // The caller must close any descriptor but this one, which the server goes on using.
  if (from == Reply::From::Server) return serverFd;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // For another address, the server's port is tried first so that only the address differs; port 0
  // is the fallback.
  for (const uint16_t port : {serverPort, uint16_t{0}}) {
    const sockaddr_in a =
        from == Reply::From::OtherPort ? Loopback("127.0.0.1", 0) : Loopback("127.0.0.2", port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return fd;
  }
  ::close(fd);
  return -1;
}

void PutBig64(Bytes& a, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) a[at + i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

uint64_t Big64(const Bytes& a, size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | a[at + i];
  return v;
}

// A server that waits before answering received the request that much
// earlier than it sends: receive = transmit - the wait.
void TakeReceiveTime(Bytes& a, std::chrono::steady_clock::duration waited) {
  // Leaves short answers, a transmit time of 0 and stamps that already differ as the test made
  // them.
  if (a.size() < 48 || Big64(a, 32) != Big64(a, 40) || Big64(a, 40) == 0) return;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count();
  // Turns nanoseconds into 32.32 fixed-point seconds: 3.5 s becomes 0x380000000. The shift fits in
  // 64 bits for waits below 2^32 ns, about 4.29 s.
  PutBig64(a, 32, Big64(a, 40) - ((static_cast<uint64_t>(ns) << 32) / 1000000000u));
}

}  // namespace

Bytes AnswerAt(const Bytes& request, uint64_t stamp) {
  Bytes a(48, 0);
  a[0] = (0 << 6) | (3 << 3) | 4;
  a[1] = 2;
  // A client can match the answer to its request by this copy. A request under 48 bytes leaves the
  // field zero.
  if (request.size() >= 48) std::memcpy(&a[24], &request[40], 8);
  // Both stamps start out equal, which is what TakeReceiveTime looks for before it moves the first
  // one back.
  PutBig64(a, 32, stamp);
  PutBig64(a, 40, stamp);
  return a;
}

uint64_t NtpStamp(int64_t unixNanos) {
  constexpr int64_t kNanos = 1000000000;
  // Moves the epoch from 1970 to 1900. For 1500000000 ns the seconds are 2208988801 and the
  // fraction is 0x80000000.
  const int64_t seconds = unixNanos / kNanos + 2208988800LL;
  const uint64_t fraction = (static_cast<uint64_t>(unixNanos % kNanos) << 32) / kNanos;
  return (static_cast<uint64_t>(seconds) << 32) | fraction;
}

Bytes GoodAnswer(const Bytes& request, int64_t offsetNanos) {
  // The clock is read when the reply is made, so a delayed answer carries its sending time, not
  // the request's arrival.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return AnswerAt(request,
                  NtpStamp(static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec + offsetNanos));
}

TestNtpServer::TestNtpServer() {
  m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a = Loopback("127.0.0.1", 0);
  socklen_t len = sizeof a;
  if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    // Saved before close, which may change errno.
    m_bindError = std::strerror(errno);
    ::close(m_fd);
    m_fd = -1;
  }
  m_port = ntohs(a.sin_port);
  (void)!::pipe2(m_wake, O_CLOEXEC);
}

TestNtpServer::~TestNtpServer() {
  (void)!::write(m_wake[1], "x", 1);
  if (m_thread.joinable()) m_thread.join();
  if (m_fd >= 0) ::close(m_fd);
  ::close(m_wake[0]);
  ::close(m_wake[1]);
}

void TestNtpServer::Serve(std::vector<Reply> replies) {
  if (!Bound()) return;
  // Call once per object: assigning to a thread that is still joinable ends the program.
  m_thread = std::thread([this, r = std::move(replies)]() mutable { Run(std::move(r)); });
}

std::vector<Bytes> TestNtpServer::Requests() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

TestNtpServer::Clock::time_point TestNtpServer::FirstRequestAt() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_firstAt;
}

void TestNtpServer::Run(std::vector<Reply> replies) {
  bool haveRequest = false;
  Bytes request;
  sockaddr_in client{};
  size_t next = 0;
  // Every run of a test ends within a minute; the server never outlives that.
  const auto giveUp = Clock::now() + std::chrono::seconds(60);
  for (;;) {
    int timeoutMs = -1;
    const auto now = Clock::now();
    if (now > giveUp) return;
    if (haveRequest && next < replies.size()) {
      const auto due = m_firstAt + std::chrono::milliseconds(replies[next].delayMs);
      // The cast drops part milliseconds, so 1 is added: with 0.4 ms left, poll waits 1 ms instead
      // of spinning on 0.
      timeoutMs =
          due <= now
              ? 0
              : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) +
                    1;
    } else {
      timeoutMs =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - now).count()) + 1;
    }
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    const int r = ::poll(fds, 2, timeoutMs);
    if (r < 0 && errno != EINTR) return;
    // A wake-up ends the thread even when replies are still due.
    if (fds[1].revents) return;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      uint8_t buf[512];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) continue;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.emplace_back(buf, buf + n);
      if (!haveRequest) {
        haveRequest = true;
        m_firstAt = Clock::now();
        request = m_requests.back();
        client = from;
      }
      continue;
    }
    // Replies go out in list order: with delays of 500 and 100 ms, the second waits for the first
    // and both leave at 500.
    while (haveRequest && next < replies.size() &&
           Clock::now() >= m_firstAt + std::chrono::milliseconds(replies[next].delayMs)) {
      const Reply& reply = replies[next++];
      Bytes bytes = reply.make(request);
      TakeReceiveTime(bytes, Clock::now() - m_firstAt);
      if (reply.floodMs > 0) {
        Flood(reply, bytes, client);
        continue;
      }
      const int fd = SenderFor(reply.from, m_fd, m_port);
      if (fd < 0) continue;
      (void)!::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client),
                      sizeof client);
      if (fd != m_fd) ::close(fd);
    }
  }
}

// Several senders at once, so that the client's queue never runs dry.
void TestNtpServer::Flood(const Reply& reply, const Bytes& bytes, const sockaddr_in& client) {
  // The senders check the time once per 64 datagrams, so they may run slightly past it. Run
  // handles nothing else meanwhile.
  const auto until = Clock::now() + std::chrono::milliseconds(reply.floodMs);
  std::vector<std::thread> senders;
  for (int i = 0; i < 3; ++i)
    senders.emplace_back([&] {
      while (Clock::now() < until)
        for (int j = 0; j < 64; ++j)
          (void)!::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client),
                          sizeof client);
    });
  // The threads hold references to this call's locals and arguments, so they must end before it
  // returns.
  for (std::thread& t : senders) t.join();
}

}  // namespace kivo::test
