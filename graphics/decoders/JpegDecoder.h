// JPEG pictures, decoded with libjpeg-turbo from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/DibSurface.h"

namespace qandor {

// Decodes a whole JPEG file image into a 24-bit surface of the picture's
// pixel size (grey, colour and CMYK pictures alike). False, and `out`
// without a picture, for data that is not a complete JPEG picture: bad
// markers, a stream that ends early, a size that is too large.
bool DecodeJpeg(const uint8_t* data, size_t size, DibSurface& out);

}  // namespace qandor
