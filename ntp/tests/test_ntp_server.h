#pragma once
// A real SNTP server of the tests' own on 127.0.0.1 port 123 that answers
// the first request as a test scripts it: at chosen delays, with good or
// forged answers, from its own port or from elsewhere.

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
// mode 4, stratum 2, the request's transmit stamp as originate, `seconds` as
// the integer seconds of its own transmit stamp.
Bytes GoodAnswer(const Bytes& request, uint32_t seconds);

// The current time as NTP seconds (since 1900, modulo 2^32).
uint32_t NtpNow();

struct Reply {
  enum class From { Server, OtherPort, OtherAddress };
  int delayMs = 0;  // after the request arrived
  std::function<Bytes(const Bytes& request)> make;
  From from = From::Server;
};

class TestNtpServer {
 public:
  using Clock = std::chrono::steady_clock;

  TestNtpServer();  // binds 127.0.0.1:123
  ~TestNtpServer();
  TestNtpServer(const TestNtpServer&) = delete;
  TestNtpServer& operator=(const TestNtpServer&) = delete;

  // Port 123 needs root; tests skip when it could not be had.
  bool Bound() const { return m_fd >= 0; }
  const std::string& BindError() const { return m_bindError; }

  // Starts serving: the replies are sent once the first request arrives.
  void Serve(std::vector<Reply> replies);
  // Every datagram that reached the server so far.
  std::vector<Bytes> Requests();
  // When the first request arrived (valid once Requests() is not empty).
  Clock::time_point FirstRequestAt();

 private:
  void Run(std::vector<Reply> replies);

  int m_fd = -1;
  int m_wake[2] = {-1, -1};
  std::string m_bindError;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<Bytes> m_requests;
  Clock::time_point m_firstAt;
};

}  // namespace kivo::test
