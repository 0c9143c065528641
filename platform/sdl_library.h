#pragma once
// SDL and SDL_mixer, loaded when a sound is about to play and unloaded when
// the last user lets go: a clock that is silent most of the day keeps the
// libraries (and the codecs they pull in) out of its memory.

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/unique_handle.h"

#include <memory>

namespace kivo::platform {

// The functions of the two libraries the sound services use.
struct SdlLibrary {
  decltype(&::SDL_SetHint) SetHint = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_WasInit) WasInit = nullptr;
  decltype(&::SDL_Quit) Quit = nullptr;
  decltype(&::SDL_Delay) Delay = nullptr;
  decltype(&::SDL_RWFromFP) RWFromFP = nullptr;
  decltype(&::Mix_Init) MixInit = nullptr;
  decltype(&::Mix_Quit) MixQuit = nullptr;
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
  decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&::Mix_HaltMusic) HaltMusic = nullptr;

  // SDL's reader of a file that is already open; it closes the file. Null,
  // and the file closed, when SDL cannot take it.
  SDL_RWops* ReaderOf(UniqueFd fd) const;

  // Shuts SDL down when no subsystem of it is left in use.
  void QuitIfIdle() const {
    if (WasInit(SDL_INIT_EVERYTHING) == 0) Quit();
  }
};

// The loaded libraries, shared by every user alive; nullptr when they are
// not installed. Unloaded when the last pointer goes.
std::shared_ptr<const SdlLibrary> LoadSdl();

// Whether the libraries are loaded now.
bool SdlLoaded();

}  // namespace kivo::platform
