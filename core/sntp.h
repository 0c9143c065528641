#pragma once
// The client side of one SNTP exchange: the request we send, the checks an
// answer must pass before it may set the clock, and the clock offset it
// gives. No sockets here.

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

constexpr int64_t kNanosPerSecond = 1000000000;
// No answer may step a clock that is already past the build date by more
// than this: a server that far off is broken or lying, not a clock that
// drifted.
constexpr int64_t kMaxStepNanos = 10 * 366 * 86400 * kNanosPerSecond;

using Packet = std::array<uint8_t, kPacketSize>;

// Byte 0 = 0xDB (leap 3, version 3, mode client), the transmit timestamp
// (bytes 40..47, big-endian) = `transmitStamp`, everything else zero. The
// server copies that stamp into its originate field, which ties its answer
// to this request; a random stamp makes it hard to guess.
Packet BuildRequest(uint64_t transmitStamp);

enum class Verdict {
  Accepted,
  TooShort,        // fewer than 48 bytes
  NotFromServer,   // mode other than 4
  BadVersion,      // version 0 or above 4
  BadStratum,      // 0 (kiss-o'-death) or 16 and above
  Unsynchronised,  // leap indicator 3
  WrongOriginate,  // does not echo our transmit stamp
  NoServerTime,    // receive or transmit timestamp zero
  BadTiming,       // the server took longer between receive and transmit than the round trip
  BeforeBuild,     // the server's time is before this program was built
  TooFarOff,       // a step of more than kMaxStepNanos
};

// Whether an answer may be used at all. The sender's address is checked by
// the caller, which knows the socket.
Verdict CheckAnswer(const uint8_t* data, size_t size, uint64_t sentStamp);

// An NTP timestamp (seconds since 1900 in the high 32 bits, fraction in the
// low 32) as nanoseconds since 1970, in the 136-year era that puts it
// nearest to `nearNanos`.
int64_t NtpToUnixNanos(uint64_t stamp, int64_t nearNanos);

// What the local clock must be moved by, from a checked answer and the local
// clock's readings when the request left (T1) and the answer came (T4), all
// in nanoseconds since 1970: ((T2 - T1) + (T3 - T4)) / 2 with the server's
// receive (T2) and transmit (T3) times, so that the round trip counts half
// each way. Refused, with the verdict, when the server's receive and
// transmit times are not 0 to (T4 - T1) apart (so the clock lands within half
// a round trip of T3), when the server's time is before
// `buildNanos`, or when the local clock is past `buildNanos` and the step
// would be larger than kMaxStepNanos; a local clock before the build date is
// known to be wrong and takes any time after it.
Verdict ClockOffset(const uint8_t* answer, int64_t sentNanos, int64_t receivedNanos, int64_t buildNanos,
                    int64_t& offsetNanos);

// The day this program was built (from SOURCE_DATE_EPOCH when set), in
// nanoseconds since 1970.
int64_t BuildNanos();

}  // namespace kivo::sntp
