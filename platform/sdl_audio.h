#pragma once
// The mixer's audio output, shared by the chime's sounds and the pop-up's
// music (an implementation detail of both, not a service of its own).

namespace kivo::platform {

struct SdlLibrary;

// Opens the default device for the mixer, 44.1 kHz stereo, with buffers of
// chunkFrames. False, with nothing left open, when there is no device.
bool OpenMixerAudio(const SdlLibrary& sdl, int chunkFrames);
// Closes what OpenMixerAudio opened, and shuts SDL down when nothing else of
// it is in use, so that its libraries can go.
void CloseMixerAudio(const SdlLibrary& sdl);

}  // namespace kivo::platform
