// The pop-up's shared block: whatever bytes the reader finds there, and
// whatever text the clock is asked to write into it.
#include "core/utf16.h"
#include "fuzz/fuzz_support.h"
#include "platform/shared_block.h"

#include <cstddef>
#include <cstdint>

using kivo::fuzz::Check;
using namespace kivo::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string read = DecodeTipBlock(bytes);
  Check(read.size() <= kTipBlockBytes / 2, "the reader stays inside the block");
  Check(read.find(u'\0') == std::u16string::npos, "the text ends at its terminator");

  // The input as a text the clock writes: the pop-up must read back the
  // text as cut (before any zero unit, at 255 units, never inside a pair).
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  const std::string block = EncodeTipBlock(text);
  Check(block.size() <= kTipBlockBytes, "the written text fits the block");
  std::u16string expected = text.substr(0, kivo::Utf16PrefixLength(text, kTipBlockBytes / 2 - 1));
  expected = expected.substr(0, expected.find(u'\0'));
  Check(DecodeTipBlock(block) == expected, "the pop-up reads what the clock wrote");
  return 0;
}
