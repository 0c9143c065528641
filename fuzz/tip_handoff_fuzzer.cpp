// The reminders the clock hands the pop-up whole: whatever bytes the pop-up
// finds, and whatever texts the clock is asked to hand over.
#include "core/text.h"
#include "core/tip_handoff.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

using kivo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<kivo::TipGroup> read;
  if (kivo::DecodeTipGroups(bytes, read)) {
    // What was read is handed over again unchanged.
    std::vector<kivo::TipGroup> again;
    Check(kivo::DecodeTipGroups(kivo::EncodeTipGroups(read), again), "an encoded text reads");
    Check(again == read, "the groups come back as they went");
  } else {
    Check(read.empty(), "nothing is read from bytes that do not read");
  }

  // The input as texts the clock hands over (read from the store as it
  // reads them): split at each zero byte.
  std::vector<kivo::TipGroup> groups = {{static_cast<int>(size % 24), static_cast<int>(size % 60), {}}};
  for (size_t start = 0; start <= size;) {
    const size_t end = bytes.find('\0', start);
    const size_t stop = end == std::string_view::npos ? size : end;
    groups.back().texts.push_back(kivo::FromUtf8Lossy(bytes.substr(start, stop - start)));
    start = stop + 1;
  }
  std::vector<kivo::TipGroup> back;
  Check(kivo::DecodeTipGroups(kivo::EncodeTipGroups(groups), back), "the clock's texts read");
  Check(back == groups, "the pop-up reads what the clock wrote");

  int x = 0, y = 0;
  if (kivo::ParseTipPlace(bytes, x, y))
    Check(kivo::FormatTipPlace(x, y).size() <= size, "a place is no longer");
  return 0;
}
