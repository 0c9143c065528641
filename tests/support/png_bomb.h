#pragma once
// A real PNG of any size that costs next to nothing on disk: 1-bit
// greyscale, every pixel black, so that each row compresses to almost
// nothing. A 20000 x 20000 picture takes about 50 KB.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kivo::test {

inline void AppendChunk(std::string& png, const char* type, const std::string& data) {
  const auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
  };
  be32(static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  be32(static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

inline bool WriteBlackPng(const std::string& path, uint32_t width, uint32_t height) {
  std::string header;
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xFF);
  header += std::string("\x01\x00\x00\x00\x00", 5);  // depth 1, greyscale, no interlace
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return false;
  std::vector<unsigned char> row(1 + (width + 7) / 8, 0);  // filter byte 0, then the pixels
  std::string compressed;
  unsigned char out[1 << 16];
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      compressed.append(reinterpret_cast<char*>(out), sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::string png = "\x89PNG\r\n\x1A\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", compressed);
  AppendChunk(png, "IEND", "");
  std::ofstream(path, std::ios::binary) << png;
  return true;
}

}  // namespace kivo::test
