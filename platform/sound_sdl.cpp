#include "platform/sound.h"

#include "core/unique_handle.h"
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

namespace kivo::platform {
namespace {

// SDL's audio set-up is process-wide: one output at a time.
std::mutex g_outputMutex;

constexpr int kChunkFrames = 1024;

using ChunkPtr = UniquePointer<Mix_Chunk, Mix_FreeChunk>;

}  // namespace

SoundOutput::SoundOutput() : m_turn(g_outputMutex) {
  if (!OpenMixerAudio(kChunkFrames)) {
    m_turn.unlock();
    return;
  }
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&m_frequency, &format, &channels);
  m_open = true;
}

SoundOutput::~SoundOutput() {
  if (!m_open) return;
  // Let the device play out the last buffers before it closes.
  if (m_frequency > 0) SDL_Delay(static_cast<Uint32>(2 * kChunkFrames * 1000 / m_frequency));
  CloseMixerAudio();
}

bool SoundOutput::PlayToEnd(const std::string& path) {
  if (!m_open) return false;
  ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
  if (!chunk) return false;
  const int channel = Mix_PlayChannel(-1, chunk.get(), 0);
  if (channel < 0) return false;
  while (Mix_Playing(channel)) SDL_Delay(5);
  return true;
}

}  // namespace kivo::platform
