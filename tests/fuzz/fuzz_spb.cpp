// The SPB picture decoder over arbitrary streams, against a plain decoder
// that reads one bit at a time and walks the snake order pixel by pixel;
// whatever it accepts must also encode and decode back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/SpbCodec.h"

using namespace qandor;

namespace {

struct SlowBits {
  const uint8_t* data;
  size_t size;
  size_t bit = 0;
  bool overrun = false;
  uint32_t Read(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit) {
      if (bit / 8 >= size) {
        overrun = true;
        v <<= 1;
        continue;
      }
      v = (v << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1);
    }
    return v;
  }
};

// False when the stream runs out (or is too short for its picture, the
// same test the decoder makes before allocating).
bool SlowDecode(const uint8_t* data, size_t size, Picture24& p) {
  SlowBits in{data, size};
  p.width = static_cast<int>(in.Read(16));
  p.height = static_cast<int>(in.Read(16));
  if (in.overrun || p.width == 0 || p.height == 0) return false;
  uint64_t groups = (static_cast<uint64_t>(p.width) * p.height - 1 + 3) / 4;
  if (static_cast<uint64_t>(size) * 8 < 32 + 3 * (8 + 3 * groups)) return false;
  p.stride = (p.width * 3 + 3) & ~3;
  p.bits.assign(static_cast<size_t>(p.stride) * p.height, 0);
  auto at = [&](int x, int y, int c) -> uint8_t& {
    return p.bits[static_cast<size_t>(p.height - 1 - y) * p.stride + x * 3 + c];
  };
  for (int c = 0; c < 3; ++c) {
    int previous = static_cast<int>(in.Read(8));
    at(0, 0, c) = static_cast<uint8_t>(previous);
    int x = 1, y = 0, dir = 1;
    if (x >= p.width) x = p.width - 1, y = 1, dir = -1;
    while (y < p.height) {
      uint32_t code = in.Read(3);
      int n = code == 0 ? 0 : code <= 6 ? static_cast<int>(code) + 2 : 1 + static_cast<int>(in.Read(1));
      for (int k = 0; k < 4; ++k) {
        if (n == 8) {
          previous = static_cast<int>(in.Read(8));
        } else if (n > 0) {
          uint32_t v = in.Read(n);
          previous += (v & 1) ? static_cast<int>((v + 1) / 2) : -static_cast<int>(v / 2);
        }
        if (y < p.height) at(x, y, c) = static_cast<uint8_t>(previous);
        x += dir;
        if (x >= p.width) x = p.width - 1, ++y, dir = -1;
        else if (x < 0) x = 0, ++y, dir = 1;
      }
      if (in.overrun) return false;
    }
  }
  return !in.overrun;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Picture24 picture, slow;
  bool ok = DecodeSpb(data, size, picture);
  if (ok != SlowDecode(data, size, slow)) __builtin_trap();
  if (!ok) return 0;
  if (picture.width != slow.width || picture.height != slow.height || picture.bits != slow.bits)
    __builtin_trap();
  if (picture.bits.size() != static_cast<size_t>(picture.stride) * picture.height) __builtin_trap();
  std::vector<uint8_t> again = EncodeSpb(picture);
  Picture24 back;
  if (!DecodeSpb(again.data(), again.size(), back) || back.bits != picture.bits) __builtin_trap();
  return 0;
}
