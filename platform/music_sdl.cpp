#include "platform/music.h"

#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace kivo::platform {

struct MusicPlayer::Impl {
  bool audioOpen = false;
  Mix_Music* music = nullptr;

  ~Impl() {
    if (music) {
      Mix_HaltMusic();
      Mix_FreeMusic(music);
    }
    if (audioOpen) {
      CloseMixerAudio();
      Mix_Quit();
    }
  }
};

MusicPlayer::MusicPlayer() = default;
MusicPlayer::~MusicPlayer() { Close(); }

MusicPlayer::OpenResult MusicPlayer::Open(const std::string& path) {
  Close();
  auto impl = std::make_unique<Impl>();
  if (!OpenMixerAudio(2048)) return OpenResult::NoDevice;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  impl->audioOpen = true;
  impl->music = Mix_LoadMUS(path.c_str());
  m_impl = std::move(impl);
  return m_impl->music ? OpenResult::Ok : OpenResult::BadFile;
}

bool MusicPlayer::Play(bool loop) {
  if (!m_impl || !m_impl->music) return false;
  return Mix_PlayMusic(m_impl->music, loop ? -1 : 1) == 0;
}

void MusicPlayer::Close() { m_impl.reset(); }

}  // namespace kivo::platform
