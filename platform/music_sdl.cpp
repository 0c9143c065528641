#include "platform/music.h"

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
      Mix_CloseAudio();
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
};

MusicPlayer::MusicPlayer() = default;
MusicPlayer::~MusicPlayer() { Close(); }

MusicPlayer::OpenResult MusicPlayer::Open(const std::string& path) {
  Close();
  auto impl = std::make_unique<Impl>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return OpenResult::NoDevice;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return OpenResult::NoDevice;
  }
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
