// Image tag parsing of arbitrary text: must never crash or read past the tag.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/ImageTag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so reading one byte too far is caught.
  std::string tag(reinterpret_cast<const char*>(data), size);
  qandor::ParsedImageTag parsed;
  qandor::ParseImageTag(std::string_view(tag.data(), tag.size()), 3, parsed);
  (void)qandor::JpegModeName(tag);
  return 0;
}
