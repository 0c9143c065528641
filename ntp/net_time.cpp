/*
 * Turns a server name into a clock setting through one UDP exchange. SetClockFromServer takes the
 * seconds from AskServer, converts them with ClockTargetMicros and hands the result to the
 * caller's setter. AskServer resolves the name, sends a request carrying a random stamp, then
 * alternates between draining the socket and pausing. The same stamp goes to ReadWaiting, which
 * checks received datagrams against it. Failures to resolve, open, send or receive all end as an
 * empty optional, hence NETTIME_NO_ANSWER.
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
#include <random>

namespace kivo::ntp {
namespace {

constexpr int kAttempts = 5;
constexpr int kPauseMs = 1000;

bool ResolveIpv4(const std::string& server, sockaddr_in& out) {
  if (server.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(server.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  // The cast relies on the AF_INET hint above; the address is copied because the list is freed
  // next.
  out = *reinterpret_cast<const sockaddr_in*>(list->ai_addr);
  ::freeaddrinfo(list);
  out.sin_port = htons(sntp::kPort);
  return true;
}

uint64_t RandomStamp() {
  uint64_t v = 0;
  if (::getrandom(&v, sizeof v, 0) == static_cast<ssize_t>(sizeof v)) return v;
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) | rd();
}

void Pause(int ms) {
  // With no descriptors, poll is a plain sleep. A signal restarts the full pause, so it can run
  // longer than ms but not end early.
  while (::poll(nullptr, 0, ms) < 0 && errno == EINTR) {
  }
}

// Reads every datagram waiting now; true with the seconds of the first
// acceptable one.
bool ReadWaiting(int fd, const sockaddr_in& server, uint64_t stamp, uint32_t& seconds) {
  for (;;) {
    uint8_t buf[sntp::kMaxAnswer];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n =
        ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // nothing more waiting (or an error reported by the network)
    }
    // The socket is not connected, so datagrams from other senders reach it too. Both sides are in
    // network byte order and compare directly.
    if (fromLen != sizeof from || from.sin_family != AF_INET ||
        from.sin_addr.s_addr != server.sin_addr.s_addr || from.sin_port != server.sin_port)
      continue;
    if (sntp::CheckAnswer(buf, static_cast<size_t>(n), stamp) != sntp::Verdict::Accepted) continue;
    seconds = sntp::TransmitSeconds(buf);
    return true;
  }
}

}  // namespace

std::optional<uint32_t> AskServer(const std::string& server) {
  sockaddr_in addr{};
  if (!ResolveIpv4(server, addr)) return std::nullopt;
  platform::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return std::nullopt;
  const uint64_t stamp = RandomStamp();
  const sntp::Packet request = sntp::BuildRequest(stamp);
  if (::sendto(fd.get(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&addr),
               sizeof addr) != static_cast<ssize_t>(request.size()))
    return std::nullopt;
  // Readings fall at about 0, 1, 2, 3 and 4 s. The pause also follows the last one, so giving up
  // takes about 5 s.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    uint32_t seconds = 0;
    if (ReadWaiting(fd.get(), addr, stamp, seconds)) return seconds;
    Pause(kPauseMs);
  }
  return std::nullopt;
}

int SetClockFromServer(const std::string& server, const platform::ClockSetter& setter) {
  const std::optional<uint32_t> seconds = AskServer(server);
  if (!seconds) return sntp::NETTIME_NO_ANSWER;
  return setter(sntp::ClockTargetMicros(*seconds)) ? sntp::NETTIME_SET_OK : sntp::NETTIME_SET_FAILED;
}

}  // namespace kivo::ntp
