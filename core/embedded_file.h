#pragma once
// A file compiled into the program (see cmake/embed_files.cmake).

#include <cstddef>

namespace kivo {

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  size_t size;
};

}  // namespace kivo
