// Decoding of pointer-image files for `mousecursor`: Windows cursor (.cur) and
// icon (.ico) files with uncompressed DIB images, and plain .bmp pictures.
// Pure and bounds-checked: the bytes come from the game's files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qandor {

struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<uint32_t> argb;  // top-down rows, 0xAARRGGBB
};

// The largest side a pointer image may have.
inline constexpr int kMaxCursorSide = 256;

// Picks the image closest to 32 by 32 pixels from a .cur/.ico file (the
// default cursor size), or reads a .bmp picture (hot spot at its top-left
// corner, fully opaque). Nothing for anything else: PNG-compressed icon
// images, compressed bitmaps, truncated or oversized files.
std::optional<CursorImage> DecodeCursorFile(std::string_view bytes);

}  // namespace qandor
