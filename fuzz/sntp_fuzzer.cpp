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
  const int64_t target = ClockTargetMicros(TransmitSeconds(answer));
  kivo::fuzz::Check(target >= 500000 && target % 1000000 == 500000, "the target is a Unix second and a half");
  return 0;
}
