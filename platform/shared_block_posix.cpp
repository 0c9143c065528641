#include "platform/shared_block.h"

#include "core/utf16.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kivo::platform {
namespace {

bool OwnedByUs(int fd, struct stat& st) {
  return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
}

}  // namespace

std::string TipBlockName() {
  return "/KivoClockTip-" + std::to_string(::getuid());
}

TipBlock::~TipBlock() {
  Release();
}

TipBlock::TipBlock(TipBlock&& o) noexcept : m_fd(std::move(o.m_fd)), m_name(std::exchange(o.m_name, {})) {}

TipBlock& TipBlock::operator=(TipBlock&& o) noexcept {
  if (this != &o) {
    Release();
    m_fd = std::move(o.m_fd);
    m_name = std::exchange(o.m_name, {});
  }
  return *this;
}

void TipBlock::Release() {
  if (m_fd.valid()) ::shm_unlink(m_name.c_str());
  m_fd.reset();
  m_name.clear();
}

bool TipBlock::Create(const std::string& name) {
  Release();
  UniqueFd fd(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  struct stat st;
  if (!fd.valid() || !OwnedByUs(fd.get(), st)) return false;
  if ((st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0) return false;
  if (st.st_size != static_cast<off_t>(kTipBlockBytes) && ::ftruncate(fd.get(), kTipBlockBytes) != 0)
    return false;
  m_fd = std::move(fd);
  m_name = name;
  return true;
}

bool TipBlock::Write(std::u16string_view text) {
  if (!m_fd.valid()) return false;
  const std::string bytes = EncodeTipBlock(text);
  return ::pwrite(m_fd.get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

std::string EncodeTipBlock(std::u16string_view text) {
  const size_t units = Utf16PrefixLength(text, kTipBlockBytes / 2 - 1);
  std::string bytes;
  bytes.reserve(units * 2 + 2);
  for (size_t i = 0; i < units; ++i) {
    bytes += static_cast<char>(text[i] & 0xFF);
    bytes += static_cast<char>(text[i] >> 8);
  }
  bytes.append(2, '\0');
  return bytes;
}

std::u16string DecodeTipBlock(std::string_view bytes) {
  std::u16string text;
  bytes = bytes.substr(0, kTipBlockBytes);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

bool ReadTipBlock(std::u16string& text, const std::string& name) {
  text.clear();
  UniqueFd fd(::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0));
  struct stat st;
  if (!fd.valid() || !OwnedByUs(fd.get(), st)) return false;
  char bytes[kTipBlockBytes];
  const ssize_t n = ::pread(fd.get(), bytes, sizeof bytes, 0);
  if (n < 0) return false;
  text = DecodeTipBlock(std::string_view(bytes, static_cast<size_t>(n)));
  return true;
}

}  // namespace kivo::platform
