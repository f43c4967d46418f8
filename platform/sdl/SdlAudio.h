// The window backend's audio device: an SDL audio device whose callback
// pulls 16-bit stereo at kAudioRate from the engine's source, with a short
// buffer (512 frames, about 12 ms) so that a command is heard at once. With no
// device (no sound server, no card) the game runs silent.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/Platform.h"

namespace qandor {

class SdlAudioDevice {
 public:
  static constexpr int kBufferFrames = 512;

  SdlAudioDevice() = default;
  ~SdlAudioDevice() { Close(); }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // False with SDL's reason when no device opens.
  bool Open(AudioSource& source, std::string& error);
  // Waits for a running callback to finish; the source is not used after.
  void Close();
  // The frames of the device's buffer (0 when closed).
  int BufferFrames() const { return device_ ? bufferFrames_ : 0; }

 private:
  static void Callback(void* user, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  AudioSource* source_ = nullptr;
  int bufferFrames_ = 0;
  bool subsystem_ = false;
};

}  // namespace qandor
