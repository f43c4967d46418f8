/*
 * Plays sound through an SDL device that pulls samples from one AudioSource in SDL's callback.
 * Open drops any earlier device before making a new one, and Close also ends the audio subsystem
 * that Open started.
 */
#include "platform/sdl/SdlAudio.h"

namespace qandor {

bool SdlAudioDevice::Open(AudioSource& source, std::string& error) {
  Close();
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    subsystem_ = true;
  }
  // Set before the device opens, because the callback uses source_ without a null check.
  source_ = &source;
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // The format is fixed: SDL converts for a device that wants another one.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    source_ = nullptr;
    return false;
  }
  bufferFrames_ = got.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // returns once the callback has ended
    device_ = 0;
  }
  // Cleared only after the device is closed, when no callback can still read it.
  source_ = nullptr;
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

void SdlAudioDevice::Callback(void* user, Uint8* stream, int bytes) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  // A frame is two 16-bit samples, 4 bytes: 2048 bytes make 512 frames.
  size_t frames = static_cast<size_t>(bytes) / 4;
  self->source_->Render(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace qandor
