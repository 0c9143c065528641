// A network time answer: the first 8 bytes are the stamp we sent, the rest
// is the datagram as received (cut to its largest size as the receiver does).
#include "core/sntp.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kivo::sntp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint64_t sent = 0;
  for (int i = 0; i < 8; ++i) sent = sent << 8 | data[i];
  const uint8_t* answer = data + 8;
  const size_t length = std::min(size - 8, kMaxAnswer);
  if (CheckAnswer(answer, length, sent) != Verdict::Accepted) return 0;
  // Only an answer to our own request may set the clock.
  const Packet request = BuildRequest(sent);
  kivo::fuzz::Check(std::equal(request.begin() + 40, request.end(), answer + 24),
                    "an accepted answer echoes our stamp");
  // A local clock a little past the build day, and one long before it.
  constexpr int64_t kBuild = 20000LL * 86400 * kNanosPerSecond;  // 2024-10-04
  for (const int64_t sent : {kBuild + 3600 * kNanosPerSecond, int64_t{0}}) {
    constexpr int64_t kRoundTrip = kNanosPerSecond / 100;
    int64_t offset = 0;
    if (ClockOffset(answer, sent, sent + kRoundTrip, kBuild, offset) != Verdict::Accepted) continue;
    kivo::fuzz::Check(sent + kRoundTrip + offset >= kBuild - kRoundTrip,
                      "the clock never goes before the build");
    if (sent >= kBuild)
      kivo::fuzz::Check(offset <= kMaxStepNanos && offset >= -kMaxStepNanos, "no step beyond the limit");
  }
  return 0;
}
