/*
 * Builds the 48-byte request, judges a reply against the stamp that was sent, and turns the
 * reply's seconds into the instant to set. CheckAnswer has to accept a reply before
 * TransmitSeconds reads it, because that one reads bytes 40 to 47 without knowing the size.
 */
#include "core/sntp.h"

namespace kivo::sntp {
namespace {

// 2^32 - 2208988800: adding it modulo 2^32 takes away the seventy years
// between 1900 and 1970.
constexpr uint32_t kEraOffset = 2085978496u;

uint64_t ReadBig64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

Packet BuildRequest(uint64_t transmitStamp) {
  Packet p{};
  p[0] = 0xDB;
  for (int i = 0; i < 8; ++i) p[40 + i] = static_cast<uint8_t>(transmitStamp >> (56 - 8 * i));
  return p;
}

Verdict CheckAnswer(const uint8_t* data, size_t size, uint64_t sentStamp) {
  if (size < kPacketSize) return Verdict::TooShort;
  const int leap = data[0] >> 6;
  const int mode = data[0] & 7;
  const int stratum = data[1];
  if (mode != 4) return Verdict::NotFromServer;
  if (stratum < 1 || stratum > 15) return Verdict::BadStratum;
  if (leap == 3) return Verdict::Unsynchronised;
  if (ReadBig64(data + 24) != sentStamp) return Verdict::WrongOriginate;
  return Verdict::Accepted;
}

uint32_t TransmitSeconds(const uint8_t* data) {
  return static_cast<uint32_t>(ReadBig64(data + 40) >> 32);
}

uint32_t NtpToUnixSeconds(uint32_t ntpSeconds) {
  return ntpSeconds + kEraOffset;
}

// Widened to 64 bits before multiplying, as microseconds overflow 32 bits. NTP second 2208988801
// wraps to Unix second 1 and gives 1500000.
int64_t ClockTargetMicros(uint32_t ntpSeconds) {
  return static_cast<int64_t>(NtpToUnixSeconds(ntpSeconds)) * 1000000 + 500000;
}

}  // namespace kivo::sntp
