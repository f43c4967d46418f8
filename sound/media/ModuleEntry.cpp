/*
 * Gives the program one exported function that returns the table of media functions; C linkage
 * keeps its symbol name plain for lookup.
 */
#include "sound/MediaModule.h"
#include "sound/media/MediaParts.h"

extern "C" __attribute__((visibility("default"))) const qandor::MediaModuleApi* qandor_media_module() {
  static const qandor::MediaModuleApi api = {
      qandor::kMediaModuleVersion,
      qandor::OpenFfmpegAudio,
      qandor::ConvertPcmWithFfmpeg,
      qandor::OpenFfmpegVideo,
      qandor::OpenFfmpegVideoMemory,
      qandor::CreateFluidSynth,
      qandor::IsMidiFileForFluidSynth,
  };
  return &api;
}
