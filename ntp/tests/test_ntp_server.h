#pragma once
// A real SNTP server of the tests' own on a free port of 127.0.0.1 that
// answers the first request as a test scripts it: at chosen delays, with
// good or forged answers, from its own port or from elsewhere.

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo::test {

using Bytes = std::vector<uint8_t>;

// An answer a well-behaved server gives to this request: leap 0, version 3,
// mode 4, stratum 2, the request's transmit stamp as originate, `stamp` as
// its receive and transmit timestamps. The server sets the receive time back
// by as long as it held the answer, as a real server's would be.
Bytes AnswerAt(const Bytes& request, uint64_t stamp);
// The same with this machine's time now, moved by `offsetNanos`.
Bytes GoodAnswer(const Bytes& request, int64_t offsetNanos = 0);

// An NTP timestamp (era 0, 1900..2036) of a Unix time in nanoseconds.
uint64_t NtpStamp(int64_t unixNanos);

struct Reply {
  enum class From { Server, OtherPort, OtherAddress };
  int delayMs = 0;  // after the request arrived
  std::function<Bytes(const Bytes& request)> make;
  From from = From::Server;
  // Above 0: sent again and again for this long, from several sockets.
  int floodMs = 0;
};

class TestNtpServer {
 public:
  using Clock = std::chrono::steady_clock;

  TestNtpServer();  // binds a free port of 127.0.0.1
  ~TestNtpServer();
  TestNtpServer(const TestNtpServer&) = delete;
  TestNtpServer& operator=(const TestNtpServer&) = delete;

  bool Bound() const { return m_fd >= 0; }
  const std::string& BindError() const { return m_bindError; }
  // "127.0.0.1:<port>", the server name that reaches it.
  std::string Name() const { return "127.0.0.1:" + std::to_string(m_port); }

  // Starts serving: the replies are sent once the first request arrives.
  void Serve(std::vector<Reply> replies);
  // Every datagram that reached the server so far.
  std::vector<Bytes> Requests();
  // When the first request arrived (valid once Requests() is not empty).
  Clock::time_point FirstRequestAt();

 private:
  void Run(std::vector<Reply> replies);
  void Flood(const Reply& reply, const Bytes& bytes, const sockaddr_in& client);

  int m_fd = -1;
  uint16_t m_port = 0;
  int m_wake[2] = {-1, -1};
  std::string m_bindError;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<Bytes> m_requests;
  Clock::time_point m_firstAt;
};

}  // namespace kivo::test
