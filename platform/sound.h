#pragma once
// Sound output for short recorded sounds (WAV), played one after the other to
// their end on the calling thread.

#include <memory>
#include <mutex>
#include <string>

namespace kivo::platform {

struct SdlLibrary;

// The default sound device, open while the object lives. Objects on several
// threads take turns: a second one waits until the first is gone. Without a
// sound device the object stays closed and everything it plays is silent.
class SoundOutput {
 public:
  SoundOutput();
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  bool IsOpen() const { return m_open; }

  // Plays the file once and returns when it has ended. False, and nothing
  // played, when the device is closed or the file is missing or unplayable.
  bool PlayToEnd(const std::string& path);

 private:
  std::unique_lock<std::mutex> m_turn;
  // Held while the device is open: the libraries go when the last sound has.
  std::shared_ptr<const SdlLibrary> m_sdl;
  bool m_open = false;
  int m_frequency = 0;
};

}  // namespace kivo::platform
