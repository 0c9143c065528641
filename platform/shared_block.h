#pragma once
// The block through which the clock hands a fired reminder's text to the
// pop-up program: the file "tip-block" in the per-user channel folder (see
// channel_folder.h), mode 0600, mapped by both programs, 512 bytes holding
// one UTF-16LE text from byte 0, ended by a zero code unit. Bytes after the
// terminator keep whatever earlier writes left there. A block that is not a
// regular file of this user, or not in a folder of this user's own, is
// refused on both sides.

#include <string>
#include <string_view>

namespace kivo::platform {

constexpr size_t kTipBlockBytes = 512;

// "<channel folder>/tip-block"; empty without a channel folder.
std::string TipBlockPath();

// The clock's side: makes the folder and the block (or takes over one left
// by an earlier clock of this user) and is its only writer. The file is
// removed again when the object goes away.
class TipBlock {
 public:
  TipBlock() = default;
  ~TipBlock();
  TipBlock(TipBlock&& o) noexcept;
  TipBlock& operator=(TipBlock&& o) noexcept;

  // False when the block cannot be made or is not this user's.
  bool Create(const std::string& path = TipBlockPath());
  bool valid() const { return m_view != nullptr; }

  // Writes the text and its terminator from byte 0. A text over 255 code
  // units is cut there (before a surrogate pair that would be split). False
  // without a block or when writing fails.
  bool Write(std::u16string_view text);

 private:
  void Release();

  unsigned char* m_view = nullptr;  // the whole block, mapped shared
  std::string m_path;
};

// The pop-up's side, read once: the text up to its terminator, or the first
// 256 code units when the 512 bytes hold none. False (and an empty text) when
// the block is absent or not this user's.
bool ReadTipBlock(std::u16string& text, const std::string& path = TipBlockPath());

// When the block cannot be written, the clock hands the pop-up its text in
// this variable of the pop-up's environment instead (readable by this user
// alone, unlike a command line), as UTF-8 cut as the block would cut it.
constexpr char kTipTextVariable[] = "KIVO_TIP_TEXT";
// "KIVO_TIP_TEXT=<text>".
std::string TipTextEnvironment(std::u16string_view text);
// The text handed over so; false when the variable is not set.
bool TipTextFromEnvironment(std::u16string& text);

// The block's bytes both ways, apart from the mapping: the writer's
// bytes for a text (cut as Write cuts it, terminator included) and the
// reader's text from whatever bytes it found.
std::string EncodeTipBlock(std::u16string_view text);
std::u16string DecodeTipBlock(std::string_view bytes);

}  // namespace kivo::platform
