#pragma once
// The client side of one SNTP exchange: the request we send, the checks an
// answer must pass before it may set the clock, and the conversion of the
// server's transmit seconds to Unix time. No sockets here.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kivo::sntp {

// The result message KivoNTP sends to the clock, and its codes.
constexpr int WM_NETTIME_RESULT = 1124;
constexpr int NETTIME_NO_ANSWER = 1125;
constexpr int NETTIME_SET_FAILED = 1126;
constexpr int NETTIME_SET_OK = 1127;

constexpr uint16_t kPort = 123;
constexpr size_t kPacketSize = 48;
// Larger answers are cut to this when received.
constexpr size_t kMaxAnswer = 100;

using Packet = std::array<uint8_t, kPacketSize>;

// Byte 0 = 0xDB (leap 3, version 3, mode client), the transmit timestamp
// (bytes 40..47, big-endian) = `transmitStamp`, everything else zero. The
// server copies that stamp into its originate field, which ties its answer
// to this request.
Packet BuildRequest(uint64_t transmitStamp);

enum class Verdict {
  Accepted,
  TooShort,        // fewer than 48 bytes
  NotFromServer,   // mode other than 4
  BadStratum,      // 0 (kiss-o'-death) or 16 and above
  Unsynchronised,  // leap indicator 3
  WrongOriginate,  // does not echo our transmit stamp
};

// Whether an answer may set the clock. The sender's address is checked by
// the caller, which knows the socket.
Verdict CheckAnswer(const uint8_t* data, size_t size, uint64_t sentStamp);

// Integer seconds of the answer's transmit timestamp (bytes 40..43).
uint32_t TransmitSeconds(const uint8_t* data);

// NTP seconds (since 1900) to Unix seconds (since 1970), modulo 2^32, so that
// era 1 (from 2036-02-07 06:28:16 UTC) maps on until 2106.
uint32_t NtpToUnixSeconds(uint32_t ntpSeconds);

// The instant the clock is set to: the server's second plus half a second,
// in microseconds since 1970 UTC.
int64_t ClockTargetMicros(uint32_t ntpSeconds);

}  // namespace kivo::sntp
