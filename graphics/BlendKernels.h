// Row kernels of the picture blender. Every kernel gives exactly the result of
// the table formula floor(a x b / 255) per byte, without a division per pixel;
// the SSE2 paths and the scalar tails agree to the byte.
#pragma once

#include <cstdint>

namespace qandor {

// floor(a x b / 255) for a and b in 0..255.
inline uint8_t MulDiv255Exact(unsigned a, unsigned b) {
  unsigned t = a * b;
  return static_cast<uint8_t>((t + 1 + (t >> 8)) >> 8);
}

// d = s x A / 255 + d x (255 - A) / 255 over n bytes (constant opacity).
void BlendBytesConstant(uint8_t* dst, const uint8_t* src, int n, unsigned opacity);

// d = s x w / 255 + d x (255 - w) / 255 over n bytes, w given per byte.
void BlendBytesWeighted(uint8_t* dst, const uint8_t* src, const uint8_t* weight, int n);

// out = old x (255 - a) / 255 + new x a / 255 over n bytes, taking only every
// other byte starting at byte `phase` (0 or 1) of the run.
void MixBytesAlternate(uint8_t* out, const uint8_t* oldBytes, const uint8_t* newBytes, int n, unsigned level,
                       int phase);

}  // namespace qandor
