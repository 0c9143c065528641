#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace kivo::platform {

bool OpenMixerAudio(int chunkFrames) {
  // SIGINT and SIGTERM keep ending the program (a logout, a kill); SDL would
  // turn them into quit events that nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, chunkFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void CloseMixerAudio() {
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace kivo::platform
