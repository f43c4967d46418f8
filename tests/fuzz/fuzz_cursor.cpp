// Pointer-image files (.cur, .ico, .bmp) named by `mousecursor`.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/CursorDecoder.h"

// Decodes arbitrary bytes as a pointer image and traps when the pixel count of a decoded picture
// differs from width times height.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = qandor::DecodeCursorFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (image && image->argb.size() != static_cast<size_t>(image->width) * image->height) {
    __builtin_trap();
  }
  return 0;
}
