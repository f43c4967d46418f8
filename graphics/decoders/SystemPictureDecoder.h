// The system picture loader: the formats the desktop's own picture decoder
// reads (JPEG, GIF, BMP and icons), each recognised by the first bytes of
// the file, whatever its name says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/DibSurface.h"

namespace qandor {

enum class PictureFormat { Unknown, Jpeg, Gif, Bmp, Icon };

// The format the first bytes of a file announce.
PictureFormat SniffPictureFormat(const uint8_t* data, size_t size);

// Decodes a whole file image of any of those formats into a 24-bit surface
// (a palette BMP is drawn through its palette). An icon is the image nearest 32 by 32 pixels, its transparent
// pixels black. False, and `out` without a picture, for anything else or a damaged file.
bool DecodeSystemPicture(const uint8_t* data, size_t size, DibSurface& out);

}  // namespace qandor
