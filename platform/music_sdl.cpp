#include "platform/music.h"

#include "core/atomic_file.h"

#include "platform/sdl_audio.h"
#include "platform/sdl_library.h"

namespace kivo::platform {
namespace {

// Music is streamed from the file, so this only turns away what no song is:
// ten hours of MP3 at its highest rate (320 kbit/s) take 1.4 GB.
constexpr uint64_t kMaxMusicBytes = 2ull << 30;

}  // namespace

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
      CloseMixerAudio(*sdl);
      sdl->MixQuit();
    }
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
  if (!sdl || !OpenMixerAudio(*sdl, 2048)) return OpenResult::NoDevice;
  sdl->MixInit(MIX_INIT_MP3 | MIX_INIT_OGG);
  impl->audioOpen = true;
  // Only a regular file: a named pipe would hang the pop-up on its open, a
  // device such as /dev/zero would feed the decoder for ever.
  impl->music = sdl->LoadMUS_RW(sdl->ReaderOf(OpenRegularFile(path, kMaxMusicBytes)), 1);
  m_impl = std::move(impl);
  return m_impl->music ? OpenResult::Ok : OpenResult::BadFile;
}

bool MusicPlayer::Play(bool loop) {
  if (!m_impl || !m_impl->music) return false;
  // PlayMusic counts plays, not repeats: 1 plays once, -1 loops until halted.
  return m_impl->sdl->PlayMusic(m_impl->music, loop ? -1 : 1) == 0;
}

void MusicPlayer::Close() {
  m_impl.reset();
}

}  // namespace kivo::platform
