/*
 * Carries one short text between two programs through a small shared file mapping. Create checks
 * folder and file and maps the block, Write copies encoded bytes into it, and ReadTipBlock maps
 * the file briefly and decodes what it finds. Encoding and decoding are separate from the mapping,
 * and the environment route runs through both, so a text is cut the same way on either path.
 */
#include "platform/shared_block.h"

#include "core/text.h"
#include "core/utf16.h"
#include "platform/channel_folder.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kivo::platform {
namespace {

// Opened without following a link; a regular file of this user or nothing.
UniqueFd OpenOurs(const std::string& path, int flags, struct stat& st) {
  // O_NONBLOCK keeps a FIFO at this path from stalling the open. The checks below use the
  // descriptor, not the path, so they apply to the very file that gets mapped.
  UniqueFd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    return UniqueFd();
  return fd;
}

}  // namespace

std::string TipBlockPath() {
  const std::string folder = ChannelFolder();
  return folder.empty() ? std::string() : folder + "/tip-block";
}

TipBlock::~TipBlock() {
  Release();
}

// The source is left without a view, so its destructor neither unmaps the block nor removes the
// file.
TipBlock::TipBlock(TipBlock&& o) noexcept
    : m_view(std::exchange(o.m_view, nullptr)), m_path(std::exchange(o.m_path, {})) {}

TipBlock& TipBlock::operator=(TipBlock&& o) noexcept {
  if (this != &o) {
    Release();
    m_view = std::exchange(o.m_view, nullptr);
    m_path = std::exchange(o.m_path, {});
  }
  return *this;
}

// The file is unlinked only by an object that has it mapped; m_path is set together with m_view.
void TipBlock::Release() {
  if (m_view) {
    ::munmap(m_view, kTipBlockBytes);
    ::unlink(m_path.c_str());
  }
  m_view = nullptr;
  m_path.clear();
}

bool TipBlock::Create(const std::string& path) {
  Release();
  if (path.empty() || !PrepareChannelFolder(FolderOf(path))) return false;
  struct stat st;
  const UniqueFd fd = OpenOurs(path, O_RDWR | O_CREAT, st);
  if (!fd.valid()) return false;
  // The mode given to open applies only to a file it creates, so one taken over may still need
  // this.
  if ((st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0) return false;
  // Touching a mapped page past the end of the file raises SIGBUS, so the size is set before
  // mapping. A new file is filled with zeros and reads as an empty text.
  if (st.st_size != static_cast<off_t>(kTipBlockBytes) && ::ftruncate(fd.get(), kTipBlockBytes) != 0)
    return false;
  // The mapping stays valid after fd is closed on return.
  void* view = ::mmap(nullptr, kTipBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (view == MAP_FAILED) return false;
  m_view = static_cast<unsigned char*>(view);
  m_path = path;
  return true;
}

bool TipBlock::Write(std::u16string_view text) {
  if (!m_view) return false;
  const std::string bytes = EncodeTipBlock(text);
  std::memcpy(m_view, bytes.data(), bytes.size());
  return true;
}

std::string EncodeTipBlock(std::u16string_view text) {
  // 512 / 2 - 1 = 255 units, which with the terminator take 255 * 2 + 2 = 512 bytes, so Write
  // cannot run past the mapping.
  const size_t units = Utf16PrefixLength(text, kTipBlockBytes / 2 - 1);
  std::string bytes;
  bytes.reserve(units * 2 + 2);
  for (size_t i = 0; i < units; ++i) {
    // Low byte first: 0x65E5 becomes E5 65.
    bytes += static_cast<char>(text[i] & 0xFF);
    bytes += static_cast<char>(text[i] >> 8);
  }
  bytes.append(2, '\0');
  return bytes;
}

std::u16string DecodeTipBlock(std::string_view bytes) {
  std::u16string text;
  bytes = bytes.substr(0, kTipBlockBytes);
  // An odd last byte is ignored: 5 bytes give at most two units.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

// Encoding and decoding again cuts the text at 255 units and at an embedded zero, as the block
// would.
std::string TipTextEnvironment(std::u16string_view text) {
  return std::string(kTipTextVariable) + "=" + FromUtf16(DecodeTipBlock(EncodeTipBlock(text))).utf8_string();
}

bool TipTextFromEnvironment(std::u16string& text) {
  text.clear();
  const char* value = std::getenv(kTipTextVariable);
  if (!value) return false;
  text = DecodeTipBlock(EncodeTipBlock(ToUtf16(FromUtf8Lossy(value))));
  return true;
}

bool ReadTipBlock(std::u16string& text, const std::string& path) {
  text.clear();
  if (path.empty() || !ChannelFolderIsOurs(FolderOf(path))) return false;
  struct stat st;
  const UniqueFd fd = OpenOurs(path, O_RDONLY, st);
  if (!fd.valid()) return false;
  // Only what the file holds is mapped: a page past its end cannot be read.
  const size_t size = std::min(static_cast<size_t>(std::max<off_t>(st.st_size, 0)), kTipBlockBytes);
  // mmap refuses a length of zero; an empty file counts as an empty text, not as a failure.
  if (size == 0) return true;
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd.get(), 0);
  if (view == MAP_FAILED) return false;
  text = DecodeTipBlock(std::string_view(static_cast<const char*>(view), size));
  ::munmap(view, size);
  return true;
}

}  // namespace kivo::platform
