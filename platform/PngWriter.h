// Writing a picture of the engine's pixel layout as a PNG file (screenshots).
#pragma once

#include <string>

#include "platform/Platform.h"

namespace qandor {

// Writes `picture` (24-bit blue-green-red, bottom-up) as an 8-bit RGB PNG,
// top row first. Returns false when the file cannot be written or the view
// is malformed; a partly written file is removed.
bool WritePng(const std::string& path, const PixelView& picture);

}  // namespace qandor
