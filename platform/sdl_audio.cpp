#include "platform/sdl_audio.h"

#include "platform/sdl_library.h"

namespace kivo::platform {

bool OpenMixerAudio(const SdlLibrary& sdl, int chunkFrames) {
  // SIGINT and SIGTERM keep ending the program (a logout, a kill); SDL would
  // turn them into quit events that nobody reads.
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    sdl.QuitIfIdle();
    return false;
  }
  if (sdl.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, chunkFrames) != 0) {
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    sdl.QuitIfIdle();
    return false;
  }
  return true;
}

void CloseMixerAudio(const SdlLibrary& sdl) {
  sdl.CloseAudio();
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
  sdl.QuitIfIdle();
}

}  // namespace kivo::platform
