extern "C" {
#include <libavutil/mem.h>
}

#include "media/MediaParts.h"
#include "modules/MediaModule.h"

namespace {

// No single allocation of FFmpeg's may be larger: a damaged header could
// otherwise have it ask for gigabytes before the file is refused (a 204-byte
// wave asked for 1.6 GB). The largest real need, a frame of a large video,
// is far below it.
constexpr size_t kMaxFfmpegBlock = size_t{256} << 20;

}  // namespace

extern "C" __attribute__((visibility("default"))) const qandor::MediaModuleApi* qandor_media_module() {
  static const bool limited = (av_max_alloc(kMaxFfmpegBlock), true);
  (void)limited;
  static const qandor::MediaModuleApi api = {
      qandor::kMediaModuleVersion,     qandor::OpenFfmpegAudio,       qandor::ConvertPcmWithFfmpeg,
      qandor::OpenFfmpegVideo,         qandor::OpenFfmpegVideoMemory, qandor::CreateFluidSynth,
      qandor::IsMidiFileForFluidSynth,
  };
  return &api;
}
