// PNG pictures, decoded with libpng from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/DibSurface.h"

namespace qandor {

// Decodes a whole PNG file image into a 24-bit surface.
//
// With `alphaCells` 0 the picture keeps only its colour (any alpha channel
// is dropped). With `alphaCells` n > 0 and a picture that carries alpha
// (an alpha channel or a transparent palette entry), the result is laid out
// for transparency mode 1: each of the n cells becomes a pair, its colour
// on the left and its mask (255 - alpha, grey) on the right, so the surface
// is twice as wide; `*madeAlphaPairs` tells whether that happened.
// False, and `out` without a picture, for data that is not a complete PNG.
bool DecodePng(const uint8_t* data, size_t size, int alphaCells, DibSurface& out,
               bool* madeAlphaPairs = nullptr);

}  // namespace qandor
