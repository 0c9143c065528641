#include "platform/sound.h"

#include "core/atomic_file.h"

#include "platform/sdl_audio.h"
#include "platform/sdl_library.h"

#include <memory>

#include <mutex>

namespace kivo::platform {
namespace {

// SDL's audio set-up is process-wide: one output at a time.
std::mutex g_outputMutex;

constexpr int kChunkFrames = 1024;

// A sound is decoded whole into memory: ten minutes of CD-quality WAV (about
// 106 MB) is far beyond any chime, and no file larger is read.
constexpr uint64_t kMaxSoundBytes = 10ull * 60 * 44100 * 4;

struct ChunkDeleter {
  const SdlLibrary* sdl;
  void operator()(Mix_Chunk* chunk) const { sdl->FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

}  // namespace

SoundOutput::SoundOutput() : m_turn(g_outputMutex), m_sdl(LoadSdl()) {
  if (!m_sdl || !OpenMixerAudio(*m_sdl, kChunkFrames)) {
    m_sdl.reset();
    // A silent object must not hold up other threads, so it gives up its turn now.
    m_turn.unlock();
    return;
  }
  int channels = 0;
  Uint16 format = 0;
  m_sdl->QuerySpec(&m_frequency, &format, &channels);
  m_open = true;
}

// At 44100 Hz the wait is 2 * 1024 * 1000 / 44100 = 46 ms, two buffers.
SoundOutput::~SoundOutput() {
  if (!m_open) return;
  // Let the device play out the last buffers before it closes.
  if (m_frequency > 0) m_sdl->Delay(static_cast<Uint32>(2 * kChunkFrames * 1000 / m_frequency));
  CloseMixerAudio(*m_sdl);
}

bool SoundOutput::PlayToEnd(const std::string& path) {
  if (!m_open) return false;
  ChunkPtr chunk(m_sdl->LoadWAV_RW(m_sdl->ReaderOf(OpenRegularFile(path, kMaxSoundBytes)), 1),
                 ChunkDeleter{m_sdl.get()});
  if (!chunk) return false;
  const int channel = m_sdl->PlayChannelTimed(-1, chunk.get(), 0, -1);
  if (channel < 0) return false;
  while (m_sdl->Playing(channel)) m_sdl->Delay(5);
  return true;
}

}  // namespace kivo::platform
