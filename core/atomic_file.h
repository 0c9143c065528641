#pragma once
// Whole-file reads and crash-safe whole-file replacement.

#include "core/unique_handle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kivo {

enum class FileRead {
  Ok,        // the whole file is in bytes
  Absent,    // there is no such file
  TooLarge,  // the file holds more than maxBytes; bytes has its first maxBytes
  Failed,    // it could not be opened or read (bytes may hold a part)
};

// Reads the file whole when it holds at most maxBytes.
FileRead ReadFileUpTo(const std::string& path, std::string& bytes, size_t maxBytes);

// Opens a file for reading only when it is a regular file (links followed)
// of at most maxBytes; anything else (a named pipe, a device, a folder) gives
// an invalid descriptor. Opening never blocks, and the checks are made on the
// open file, so it cannot be swapped in between.
UniqueFd OpenRegularFile(const std::string& path, uint64_t maxBytes);

// Reads at most maxBytes of the file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes = 16u << 20);

// Writes bytes to a temporary file beside path and renames it over path, so a
// failure at any point (full disk, read-only folder) leaves the old file
// whole. A file without any write permission bit is treated as read-only and
// left alone, even for root. Returns false when nothing was replaced.
// Without flush the bytes are not forced to the disk first: a power cut may
// then leave the old file (never a broken one on journalling file systems).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, bool flush = true);

// Whether name is what WriteFileAtomically calls a temporary file of a save
// of the file target (in the same folder): "<target>.XXXXXX".
bool IsTemporaryOf(std::string_view name, std::string_view target);

// Removes from folder the temporary files that saves killed part-way left
// behind: files named as IsTemporaryOf says for a target that ours accepts,
// regular, of this user and unchanged for over minAgeSeconds (a save in
// progress elsewhere keeps its file fresh). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& ours, int minAgeSeconds = 60);

}  // namespace kivo
