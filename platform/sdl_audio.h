#pragma once
// The mixer's audio output, shared by the chime's sounds and the pop-up's
// music (an implementation detail of both, not a service of its own).

namespace kivo::platform {

// Opens the default device for the mixer, 44.1 kHz stereo, with buffers of
// chunkFrames. False, with nothing left open, when there is no device.
bool OpenMixerAudio(int chunkFrames);
// Closes what OpenMixerAudio opened.
void CloseMixerAudio();

}  // namespace kivo::platform
