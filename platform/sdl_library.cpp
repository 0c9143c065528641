/*
 * Loads SDL and its mixer at run time into one table of function pointers. LoadSdl shares that
 * table among its callers and remembers it only weakly, so the libraries go with the last user's
 * pointer and a later call loads them again. A missing library or function makes the whole load
 * fail.
 */
#include "platform/sdl_library.h"

#include <dlfcn.h>
#include <cstdio>

#include <mutex>

namespace kivo::platform {
namespace {

std::mutex g_mutex;
std::weak_ptr<const SdlLibrary> g_loaded;

struct Handle {
  void* sdl = nullptr;
  void* mixer = nullptr;
  ~Handle() {
    // The mixer first: it holds on to SDL.
    if (mixer) dlclose(mixer);
    if (sdl) dlclose(sdl);
  }
};

// Keeps the handles in the same object as the table, so the function pointers last as long as the
// libraries they point into.
struct LoadedSdl : SdlLibrary {
  Handle handle;
};

template <typename F>
bool Resolve(void* library, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(library, name));
  return fn != nullptr;
}

std::shared_ptr<const SdlLibrary> Open() {
  // Each early return below drops this pointer, and Handle then closes whatever was already
  // opened.
  auto lib = std::make_shared<LoadedSdl>();
  // Local: the symbols serve only the table below.
  lib->handle.sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib->handle.sdl) return nullptr;
  lib->handle.mixer = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib->handle.mixer) return nullptr;
  void* s = lib->handle.sdl;
  void* m = lib->handle.mixer;
  const bool ok =
      Resolve(s, "SDL_SetHint", lib->SetHint) && Resolve(s, "SDL_InitSubSystem", lib->InitSubSystem) &&
      Resolve(s, "SDL_QuitSubSystem", lib->QuitSubSystem) && Resolve(s, "SDL_WasInit", lib->WasInit) &&
      Resolve(s, "SDL_Quit", lib->Quit) && Resolve(s, "SDL_Delay", lib->Delay) &&
      Resolve(s, "SDL_RWFromFP", lib->RWFromFP) && Resolve(m, "Mix_Init", lib->MixInit) &&
      Resolve(m, "Mix_Quit", lib->MixQuit) && Resolve(m, "Mix_OpenAudio", lib->OpenAudio) &&
      Resolve(m, "Mix_QuerySpec", lib->QuerySpec) && Resolve(m, "Mix_CloseAudio", lib->CloseAudio) &&
      Resolve(m, "Mix_LoadWAV_RW", lib->LoadWAV_RW) && Resolve(m, "Mix_FreeChunk", lib->FreeChunk) &&
      Resolve(m, "Mix_PlayChannelTimed", lib->PlayChannelTimed) && Resolve(m, "Mix_Playing", lib->Playing) &&
      Resolve(m, "Mix_LoadMUS_RW", lib->LoadMUS_RW) && Resolve(m, "Mix_FreeMusic", lib->FreeMusic) &&
      Resolve(m, "Mix_PlayMusic", lib->PlayMusic) && Resolve(m, "Mix_HaltMusic", lib->HaltMusic);
  if (!ok) return nullptr;
  return lib;
}

}  // namespace

std::shared_ptr<const SdlLibrary> LoadSdl() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<const SdlLibrary> lib = g_loaded.lock();
  if (!lib) {
    lib = Open();
    // After a failed load this stays empty, so the next call tries again.
    g_loaded = lib;
  }
  return lib;
}

bool SdlLoaded() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return !g_loaded.expired();
}

SDL_RWops* SdlLibrary::ReaderOf(UniqueFd fd) const {
  if (!fd) return nullptr;
  FILE* file = ::fdopen(fd.get(), "rb");
  if (!file) return nullptr;
  // The FILE owns the descriptor from here; keeping it in fd too would close it twice.
  fd.release();
  SDL_RWops* rw = RWFromFP(file, SDL_TRUE);
  // SDL_TRUE hands the FILE to the reader, but without a reader it must be closed here.
  if (!rw) std::fclose(file);
  return rw;
}

}  // namespace kivo::platform
