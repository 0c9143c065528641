#include "platform/music.h"

#include "platform/sdl_library.h"

namespace kivo::platform {

struct MusicPlayer::Impl {
  std::shared_ptr<const SdlLibrary> sdl = LoadSdl();
  bool audioOpen = false;
  Mix_Music* music = nullptr;

  ~Impl() {
    if (music) {
      sdl->HaltMusic();
      sdl->FreeMusic(music);
    }
    if (audioOpen) {
      sdl->CloseAudio();
      sdl->MixQuit();
      sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (sdl) sdl->QuitIfIdle();
  }
};

MusicPlayer::MusicPlayer() = default;
MusicPlayer::~MusicPlayer() {
  Close();
}

MusicPlayer::OpenResult MusicPlayer::Open(const std::string& path) {
  Close();
  auto impl = std::make_unique<Impl>();
  const SdlLibrary* sdl = impl->sdl.get();
  if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return OpenResult::NoDevice;
  sdl->MixInit(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (sdl->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    sdl->MixQuit();
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return OpenResult::NoDevice;
  }
  impl->audioOpen = true;
  impl->music = sdl->LoadMUS(path.c_str());
  m_impl = std::move(impl);
  return m_impl->music ? OpenResult::Ok : OpenResult::BadFile;
}

bool MusicPlayer::Play(bool loop) {
  if (!m_impl || !m_impl->music) return false;
  return m_impl->sdl->PlayMusic(m_impl->music, loop ? -1 : 1) == 0;
}

void MusicPlayer::Close() {
  m_impl.reset();
}

}  // namespace kivo::platform
