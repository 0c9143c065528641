#pragma once
// Test sounds and what came out of the speaker: WAV files of pure tones, and
// the tones found in the raw output that SDL's disk audio driver records
// (signed 16-bit little-endian, stereo, 44.1 kHz).

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kivo::test {

// A PCM WAV file of a sine tone.
inline std::string ToneWav(double frequency, double seconds, int rate = 22050, int channels = 1) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataBytes = frames * channels * 2;
  std::string out;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out += "data";
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * frequency * i / rate);
    const int16_t s = static_cast<int16_t>(std::lround(v * 32767));
    for (int c = 0; c < channels; ++c) u16(static_cast<uint16_t>(s));
  }
  return out;
}

struct Tone {
  std::string name;
  double frequency;
};

// A stretch of the output: the tone heard (or "?" for none of the known
// ones) and its length in 20 ms windows.
struct ToneRun {
  std::string name;
  int windows;
};

constexpr int kOutputRate = 44100;
constexpr int kWindowFrames = kOutputRate / 50;  // 20 ms

// The tones in the recorded output in the order heard; silence is skipped,
// and so is any run of no more than two windows: where a sound starts or
// stops mid-window, the window's pitch and loudness are off.
inline std::vector<ToneRun> HeardTones(const std::string& raw, const std::vector<Tone>& tones) {
  const size_t frameBytes = 4;
  const size_t frames = raw.size() / frameBytes;
  std::vector<ToneRun> runs;
  for (size_t start = 0; start + kWindowFrames <= frames; start += kWindowFrames) {
    double energy = 0;
    int crossings = 0;
    int16_t previous = 0;
    for (size_t i = 0; i < static_cast<size_t>(kWindowFrames); ++i) {
      const size_t at = (start + i) * frameBytes;
      const int16_t left =
          static_cast<int16_t>(static_cast<uint8_t>(raw[at]) | (static_cast<uint8_t>(raw[at + 1]) << 8));
      energy += static_cast<double>(left) * left;
      if (i > 0 && ((previous < 0) != (left < 0))) ++crossings;
      previous = left;
    }
    const double rms = std::sqrt(energy / kWindowFrames);
    std::string name;
    if (rms < 1000) {
      name = "";
    } else {
      const double frequency = crossings / 2.0 * 50;
      name = "?";
      for (const Tone& t : tones)
        if (std::fabs(frequency - t.frequency) < t.frequency * 0.1) name = t.name;
    }
    if (!runs.empty() && runs.back().name == name)
      ++runs.back().windows;
    else
      runs.push_back({name, 1});
  }
  std::vector<ToneRun> heard;
  for (const ToneRun& r : runs) {
    if (r.name.empty() || r.windows <= 2) continue;
    if (!heard.empty() && heard.back().name == r.name)
      heard.back().windows += r.windows;
    else
      heard.push_back(r);
  }
  return heard;
}

// "head 25, bs14 35" for failure messages.
inline std::string Describe(const std::vector<ToneRun>& runs) {
  std::string s;
  for (const ToneRun& r : runs) s += (s.empty() ? "" : ", ") + r.name + " " + std::to_string(r.windows);
  return s.empty() ? "nothing" : s;
}

}  // namespace kivo::test
