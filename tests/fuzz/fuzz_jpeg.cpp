// JPEG decoding of arbitrary bytes: must never crash, hang or read out of
// bounds.
#include <cstddef>
#include <cstdint>

#include "graphics/decoders/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qandor::DibSurface surface;
  if (qandor::DecodeJpeg(data, size, surface)) {
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < surface.imageSize; ++i) sum = sum + surface.bits()[i];
  }
  return 0;
}
