// Audio decoding through FFmpeg (libavformat, libavcodec, libswresample; in
// the media module, modules/MediaModule.h): any file FFmpeg reads (MP3, Ogg
// Vorbis, FLAC, WMA, ADPCM or other non-PCM waves, the sound track of a
// video) becomes 16-bit stereo at kAudioRate.
// MediaAudioStream is pulled by the mixer while it plays; DecodeWholeFile
// fills a clip for an effect channel. ConvertPcm resamples plain PCM that
// our own wave reader found.
#pragma once

#include <memory>
#include <string>

#include "sound/Mixer.h"
#include "sound/WaveFile.h"

namespace qandor {

class MediaAudioStream : public StreamSource {
 public:
  // Null, with a one-line reason, when the file has no audio FFmpeg decodes
  // (kMediaModuleMissing without the media module).
  static std::unique_ptr<MediaAudioStream> Open(const std::string& path, std::string& error);

  // The error that ended decoding early (empty while all went well).
  virtual const std::string& DecodeError() const = 0;
};

// The whole file as one clip; false with a reason when nothing decodes.
// A file that breaks off gives what was decoded up to there.
bool DecodeWholeFile(const std::string& path, PcmClip& out, std::string& error);

// Plain PCM data (8, 16, 24 or 32-bit integers, 1 to 8 channels, any rate)
// as a clip. False with a reason for a format it cannot convert. Data that
// is already 16-bit stereo at kAudioRate is copied as it is; any other
// needs the media module.
bool ConvertPcm(const WaveChunks& format, const uint8_t* data, size_t bytes, PcmClip& out,
                std::string& error);

}  // namespace qandor
