// The SPB picture decoder over arbitrary streams; whatever it accepts must
// encode and decode back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/SpbCodec.h"

using namespace qandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Picture24 picture;
  if (!DecodeSpb(data, size, picture)) return 0;
  if (picture.bits.size() != static_cast<size_t>(picture.stride) * picture.height) __builtin_trap();
  std::vector<uint8_t> again = EncodeSpb(picture);
  Picture24 back;
  if (!DecodeSpb(again.data(), again.size(), back) || back.bits != picture.bits) __builtin_trap();
  return 0;
}
