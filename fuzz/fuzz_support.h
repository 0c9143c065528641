#pragma once
// What the fuzz targets share: a private working folder for the files the
// readers insist on, and a way to report a broken property as a crash so
// that the fuzzer keeps the input.

#include <string>
#include <string_view>

namespace kivo::fuzz {

// Makes a fresh private folder the working folder (once per process) and
// removes it again at exit. The readers take paths relative to it.
void EnterWorkDir();

// Replaces a file under the working folder with the bytes, making its
// folders first.
void WriteInput(const std::string& relativePath, std::string_view bytes);

// Aborts with the message when ok is false.
void Check(bool ok, const char* property);

}  // namespace kivo::fuzz
