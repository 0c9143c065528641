#pragma once
// The block through which the clock hands a fired reminder's text to the
// pop-up program: POSIX shared memory "/KivoClockTip-<uid>", mode 0600,
// 512 bytes holding one UTF-16LE text from byte 0, ended by a zero code unit.
// Bytes after the terminator keep whatever earlier writes left there. A block
// of that name that belongs to another user is refused on both sides.

#include "platform/unique_fd.h"

#include <string>
#include <string_view>

namespace kivo::platform {

constexpr size_t kTipBlockBytes = 512;

// "/KivoClockTip-<uid>".
std::string TipBlockName();

// The clock's side: creates the block (or takes over one left by an earlier
// clock of this user) and is its only writer. The name is removed again when
// the object goes away.
class TipBlock {
 public:
  TipBlock() = default;
  ~TipBlock();
  TipBlock(TipBlock&& o) noexcept;
  TipBlock& operator=(TipBlock&& o) noexcept;

  // False when the block cannot be created or is not this user's.
  bool Create(const std::string& name = TipBlockName());
  bool valid() const { return m_fd.valid(); }

  // Writes the text and its terminator from byte 0. A text over 255 code
  // units is cut there (before a surrogate pair that would be split). False
  // without a block or when writing fails.
  bool Write(std::u16string_view text);

 private:
  void Release();

  UniqueFd m_fd;
  std::string m_name;
};

// The pop-up's side, read once: the text up to its terminator, or the first
// 256 code units when the 512 bytes hold none. False (and an empty text) when
// the block is absent or not this user's.
bool ReadTipBlock(std::u16string& text, const std::string& name = TipBlockName());

// The block's bytes both ways, apart from the shared memory: the writer's
// bytes for a text (cut as Write cuts it, terminator included) and the
// reader's text from whatever bytes it found.
std::string EncodeTipBlock(std::u16string_view text);
std::u16string DecodeTipBlock(std::string_view bytes);

}  // namespace kivo::platform
