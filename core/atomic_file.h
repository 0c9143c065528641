#pragma once
// Whole-file reads and crash-safe whole-file replacement.

#include <string>
#include <string_view>

namespace kivo {

// Reads at most maxBytes of the file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes = 16u << 20);

// Writes bytes to a temporary file beside path and renames it over path, so a
// failure at any point (full disk, read-only folder) leaves the old file
// whole. A file without any write permission bit is treated as read-only and
// left alone, even for root. Returns false when nothing was replaced.
// Without flush the bytes are not forced to the disk first: a power cut may
// then leave the old file (never a broken one on journalling file systems).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, bool flush = true);

}  // namespace kivo
