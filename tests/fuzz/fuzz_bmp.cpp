// BMP decoding of arbitrary bytes: must never crash or read out of bounds.
#include <cstddef>
#include <cstdint>

#include "graphics/decoders/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qandor::DibSurface surface;
  if (qandor::DecodeBmp(data, size, surface)) {
    // Touch every pixel byte so a wrong size shows up under the sanitizer.
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < surface.imageSize; ++i) sum = sum + surface.bits()[i];
    (void)qandor::EncodeBmp(surface);
  }
  return 0;
}
