/*
 * Both ways of opening a video fetch the media module and pass the request on to it, so the
 * concrete decoder stays behind the abstract class.
 */
#include "video/VideoDecoder.h"

#include "modules/MediaModule.h"

namespace qandor {

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string& error) {
  const MediaModuleApi* media = TheMediaModule();
  if (!media) {
    // ReportVideoProblem compares the reason with this exact text to stay silent, so nothing may
    // be added to it here.
    error = kMediaModuleMissing;
    return nullptr;
  }
  return media->openVideo(path, error);
}

std::unique_ptr<VideoDecoder> VideoDecoder::OpenMemory(const uint8_t* data, size_t size, std::string& error) {
  const MediaModuleApi* media = TheMediaModule();
  if (!media) {
    error = kMediaModuleMissing;
    return nullptr;
  }
  return media->openVideoMemory(data, size, error);
}

}  // namespace qandor
