// The system picture loader over arbitrary bytes, GIF first: must never
// crash, hang or read out of bounds. Bytes that are no GIF go through the
// choice by first bytes (and so the icon and palette-BMP paths too).
#include <cstddef>
#include <cstdint>

#include "graphics/decoders/GifDecoder.h"
#include "graphics/decoders/SystemPictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qandor::DibSurface surface;
  const bool gif = qandor::SniffPictureFormat(data, size) == qandor::PictureFormat::Gif;
  const bool decoded =
      gif ? qandor::DecodeGif(data, size, surface) : qandor::DecodeSystemPicture(data, size, surface);
  if (decoded) {
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < surface.imageSize; ++i) sum = sum + surface.bits()[i];
  }
  return 0;
}
