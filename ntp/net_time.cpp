/*
 * Asks one time server over UDP and turns its answer into a clock correction and a result code.
 * SetClockFromServer calls AskServer, which resolves the name, sends a single request carrying a
 * random stamp, then loops over incoming datagrams until one passes the checks or the deadline
 * ends the run. The send time, the arrival time and the stamp must all belong to that one request,
 * as the offset is worked out from them.
 */
#include "ntp/net_time.h"

#include "core/sntp.h"
#include "platform/unique_fd.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>

namespace kivo::ntp {
namespace {

using Steady = std::chrono::steady_clock;

// "host" or "host:port"; a name with more than one colon (an IPv6 address)
// is taken whole and does not resolve, the tool being IPv4 only.
bool ResolveIpv4(const std::string& server, sockaddr_in& out) {
  std::string host = server, port = std::to_string(sntp::kPort);
  const size_t colon = server.find(':');
  if (colon != std::string::npos && server.find(':', colon + 1) == std::string::npos) {
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
    // The five-digit limit comes before std::stoi, so the number fits an int and the call cannot
    // throw: "65536" gets as far as the range test and fails there, "123456" fails on length.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) < 1 || std::stoi(port) > 65535)
      return false;
  }
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0 || !list) return false;
  // The address is copied out because freeaddrinfo releases the list it lies in.
  out = *reinterpret_cast<const sockaddr_in*>(list->ai_addr);
  ::freeaddrinfo(list);
  return true;
}

uint64_t RandomStamp() {
  uint64_t v = 0;
  // A failed or short read falls through to two 32-bit draws; the first is widened before the
  // shift, which would otherwise be undefined.
  if (::getrandom(&v, sizeof v, 0) == static_cast<ssize_t>(sizeof v)) return v;
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) | rd();
}

int64_t Nanos(const timespec& ts) {
  return static_cast<int64_t>(ts.tv_sec) * sntp::kNanosPerSecond + ts.tv_nsec;
}

int64_t NowNanos() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return Nanos(ts);
}

// One waiting datagram, with the moment the kernel took it in (the local
// clock then), so that time spent in the queue does not count as delay.
ssize_t Receive(int fd, uint8_t (&buf)[sntp::kMaxAnswer], sockaddr_in& from, socklen_t& fromLen,
                int64_t& arrivedNanos) {
  iovec iov{buf, sizeof buf};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr msg{};
  msg.msg_name = &from;
  msg.msg_namelen = sizeof from;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  const ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
  // Stands as the arrival time when no kernel timestamp came with the datagram.
  arrivedNanos = NowNanos();
  if (n < 0) return n;
  fromLen = msg.msg_namelen;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
      timespec ts;
      // Copied bytewise, since CMSG_DATA need not be aligned for a timespec.
      std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
      arrivedNanos = Nanos(ts);
    }
  return n;
}

}  // namespace

std::optional<int64_t> AskServer(const std::string& server) {
  sockaddr_in addr{};
  if (!ResolveIpv4(server, addr)) return std::nullopt;
  platform::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return std::nullopt;
  const int on = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  const uint64_t stamp = RandomStamp();
  const sntp::Packet request = sntp::BuildRequest(stamp);
  const int64_t buildNanos = sntp::BuildNanos();
  // Read just before sending, after everything else is prepared, so that preparation does not
  // count as network delay.
  const int64_t sentNanos = NowNanos();
  if (::sendto(fd.get(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&addr),
               sizeof addr) != static_cast<ssize_t>(request.size()))
    return std::nullopt;
  // One deadline for the whole exchange: however many datagrams arrive, the
  // run ends by then.
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(kWaitMs);
  for (;;) {
    // Rounded up so that a last 0.4 ms becomes a 1 ms poll; rounding down would give 0 and end the
    // wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return std::nullopt;
    // A timeout or an interrupted poll goes back to the deadline test, which alone decides whether
    // time is up.
    if (ready <= 0) continue;
    uint8_t buf[sntp::kMaxAnswer];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    int64_t arrivedNanos = 0;
    const ssize_t n = Receive(fd.get(), buf, from, fromLen, arrivedNanos);
    if (n < 0) continue;  // EINTR, EAGAIN, or an error the network reported
    // The socket is not connected, so datagrams from other senders arrive too. Both sides are in
    // network byte order and compare directly.
    if (fromLen != sizeof from || from.sin_family != AF_INET ||
        from.sin_addr.s_addr != addr.sin_addr.s_addr || from.sin_port != addr.sin_port)
      continue;
    if (sntp::CheckAnswer(buf, static_cast<size_t>(n), stamp) != sntp::Verdict::Accepted) continue;
    int64_t offset = 0;
    if (sntp::ClockOffset(buf, sentNanos, arrivedNanos, buildNanos, offset) != sntp::Verdict::Accepted)
      continue;
    return offset;
  }
}

int SetClockFromServer(const std::string& server, const platform::ClockSetter& setter) {
  const std::optional<int64_t> offset = AskServer(server);
  // Tests whether there is an offset, not its value: an offset of 0 still goes to the setter.
  if (!offset) return sntp::NETTIME_NO_ANSWER;
  return setter(*offset) ? sntp::NETTIME_SET_OK : sntp::NETTIME_SET_FAILED;
}

}  // namespace kivo::ntp
