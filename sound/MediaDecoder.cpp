/*
 * Reaches the audio decoder through the media module's function table. Both routes into that table
 * fail with kMediaModuleMissing when the module is absent; only PCM already in the mixer's format
 * gets by without it.
 */
#include "sound/MediaDecoder.h"

#include <cstring>
#include <vector>

#include "modules/MediaModule.h"

namespace qandor {

std::unique_ptr<MediaAudioStream> MediaAudioStream::Open(const std::string& path, std::string& error) {
  const MediaModuleApi* media = TheMediaModule();
  if (!media) {
    error = kMediaModuleMissing;
    return nullptr;
  }
  return media->openAudio(path, error);
}

bool DecodeWholeFile(const std::string& path, PcmClip& out, std::string& error) {
  std::unique_ptr<MediaAudioStream> stream = MediaAudioStream::Open(path, error);
  if (!stream) return false;
  out.samples.clear();
  // Room for 8192 stereo frames, two samples each. A short read ends the loop: 20000 frames arrive
  // as 8192, 8192 and 3616.
  std::vector<int16_t> block(2 * 8192);
  for (;;) {
    size_t got = stream->Read(block.data(), 8192);
    out.samples.insert(out.samples.end(), block.begin(), block.begin() + 2 * got);
    if (got < 8192) break;
  }
  // `error` can be set although the result is true, when decoding broke off after some samples.
  if (!stream->DecodeError().empty()) error = stream->DecodeError();
  if (out.samples.empty()) {
    if (error.empty()) error = "no sound could be decoded";
    return false;
  }
  return true;
}

bool ConvertPcm(const WaveChunks& format, const uint8_t* data, size_t bytes, PcmClip& out,
                std::string& error) {
  // The mixer's own format needs no resampler, and so not the media module.
  if (format.bitsPerSample == 16 && format.channels == 2 && format.sampleRate == kAudioRate) {
    // Only whole 4-byte frames are kept: 10 bytes give 4 samples, and the last 2 bytes are
    // dropped.
    out.samples.resize(bytes / 4 * 2);
    if (!out.samples.empty()) std::memcpy(out.samples.data(), data, out.samples.size() * 2);
    return true;
  }
  const MediaModuleApi* media = TheMediaModule();
  if (!media) {
    error = kMediaModuleMissing;
    return false;
  }
  return media->convertPcm(format, data, bytes, out, error);
}

}  // namespace qandor
