// GIF pictures, decoded with giflib from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/DibSurface.h"

namespace qandor {

// Decodes the first picture of a GIF file image (GIF87a or GIF89a) into a
// 24-bit surface of the file's screen size. The picture stands at its
// offset on that screen; what it does not cover, and its transparent colour,
// are black. Further pictures of an animation are not read. False, and `out`
// without a picture, for data that is not a complete GIF picture: a bad
// signature, no colour table, a stream that ends early, a size that is too
// large.
bool DecodeGif(const uint8_t* data, size_t size, DibSurface& out);

}  // namespace qandor
