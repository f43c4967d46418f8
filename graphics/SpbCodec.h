// The SPB picture compression (archive method 1 and .spb files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qandor {

// A 24-bit picture in the engine's layout: blue-green-red, bottom-up rows,
// each row padded to a multiple of 4 bytes (stride).
struct Picture24 {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint8_t> bits;
};

// Decodes an SPB stream; false (and `out` untouched) on a malformed stream.
bool DecodeSpb(const uint8_t* data, size_t size, Picture24& out);
// Encodes a picture so that DecodeSpb gives it back exactly.
std::vector<uint8_t> EncodeSpb(const Picture24& picture);

}  // namespace qandor
