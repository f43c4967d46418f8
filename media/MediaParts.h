// What each file of the media module gives the module's table
// (media/ModuleEntry.cpp): the FFmpeg and FluidSynth sides of the
// functions modules/MediaModule.h describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sound/MediaDecoder.h"
#include "sound/MidiSynth.h"
#include "video/VideoDecoder.h"

namespace qandor {

std::unique_ptr<MediaAudioStream> OpenFfmpegAudio(const std::string& path, std::string& error);
bool ConvertPcmWithFfmpeg(const WaveChunks& format, const uint8_t* data, size_t bytes, PcmClip& out,
                          std::string& error);

std::unique_ptr<VideoDecoder> OpenFfmpegVideo(const std::string& path, std::string& error);
std::unique_ptr<VideoDecoder> OpenFfmpegVideoMemory(const uint8_t* data, size_t size, std::string& error);

std::shared_ptr<MidiSynth> CreateFluidSynth(const std::string& font, std::string& error);
bool IsMidiFileForFluidSynth(const std::string& path);

}  // namespace qandor
