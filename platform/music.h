#pragma once
// Music of the reminder pop-up: one file played once or looped while the
// pop-up is open, without waiting.

#include <memory>
#include <string>

namespace kivo::platform {

class MusicPlayer {
 public:
  enum class OpenResult { Ok, NoDevice, BadFile };

  MusicPlayer();
  ~MusicPlayer();  // stops the music
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Opens the audio device and the file. Without a sound device the pop-up
  // stays silent; a missing or undecodable file is BadFile.
  OpenResult Open(const std::string& path);
  // Starts playing the opened file, once or looping until Close; false when
  // nothing could be played.
  bool Play(bool loop);
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace kivo::platform
