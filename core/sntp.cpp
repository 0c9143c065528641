/*
 * Builds an SNTP request, vets the answer and works out how far the local clock is off. The stamp
 * given to BuildRequest must also go to CheckAnswer, and only an accepted answer may go on to
 * ClockOffset, which reads fixed positions without knowing the size. Nothing is kept between
 * calls.
 */
#include "core/sntp.h"

#include "core/build_date.h"

namespace kivo::sntp {
namespace {

// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kNtpToUnix = 2208988800;
// One era is about 4.29e18 ns, which fits int64_t (up to about 9.22e18); two would still fit,
// three would not.
constexpr int64_t kEraNanos = (int64_t{1} << 32) * kNanosPerSecond;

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
  const int version = (data[0] >> 3) & 7;
  const int mode = data[0] & 7;
  const int stratum = data[1];
  if (mode != 4) return Verdict::NotFromServer;
  if (version < 1 || version > 4) return Verdict::BadVersion;
  if (stratum < 1 || stratum > 15) return Verdict::BadStratum;
  if (leap == 3) return Verdict::Unsynchronised;
  if (ReadBig64(data + 24) != sentStamp) return Verdict::WrongOriginate;
  if (ReadBig64(data + 32) == 0 || ReadBig64(data + 40) == 0) return Verdict::NoServerTime;
  return Verdict::Accepted;
}

int64_t NtpToUnixNanos(uint64_t stamp, int64_t nearNanos) {
  const int64_t seconds = static_cast<int64_t>(stamp >> 32);
  // The fraction rounded to the nearest nanosecond.
  const int64_t fraction = static_cast<int64_t>(((stamp & 0xFFFFFFFFu) * kNanosPerSecond + (1u << 31)) >> 32);
  int64_t t = (seconds - kNtpToUnix) * kNanosPerSecond + fraction;  // era 0: 1900..2036
  // Whole eras towards `nearNanos`, then the nearer of the two around it.
  const int64_t eras = (nearNanos - t) / kEraNanos;
  // Stamp 0 starts as t = -2208988800 s; with nearNanos at 2085978496 s the gap is 4294967296 s,
  // one whole era, so t lands on nearNanos.
  t += eras * kEraNanos;
  if (nearNanos - t > kEraNanos / 2) t += kEraNanos;
  if (t - nearNanos > kEraNanos / 2) t -= kEraNanos;
  return t;
}

Verdict ClockOffset(const uint8_t* answer, int64_t sentNanos, int64_t receivedNanos, int64_t buildNanos,
                    int64_t& offsetNanos) {
  const bool localTrusted = sentNanos >= buildNanos;
  // A clock behind the build date cannot tell the era, so the build date picks it.
  const int64_t near = localTrusted ? sentNanos : buildNanos;
  const int64_t t2 = NtpToUnixNanos(ReadBig64(answer + 32), near);
  const int64_t t3 = NtpToUnixNanos(ReadBig64(answer + 40), near);
  if (t3 < t2 || t3 - t2 > receivedNanos - sentNanos) return Verdict::BadTiming;
  if (t3 < buildNanos) return Verdict::BeforeBuild;
  // Halved apart: each difference fits, their sum might not.
  const int64_t offset = (t2 - sentNanos) / 2 + (t3 - receivedNanos) / 2;
  if (localTrusted && (offset > kMaxStepNanos || offset < -kMaxStepNanos)) return Verdict::TooFarOff;
  // Written only on acceptance. Sent at 100 and received at 140, with server times 1110 and 1120,
  // the offset is 505 + 490 = 995.
  offsetNanos = offset;
  return Verdict::Accepted;
}

int64_t BuildNanos() {
  return kBuildDay * 86400 * kNanosPerSecond;
}

}  // namespace kivo::sntp
