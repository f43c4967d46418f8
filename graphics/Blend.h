// The pixel blender: draws one cell of a picture onto a 24-bit screen-sized
// picture with its transparency mode and constant opacity. Works on plain
// views of the pixels, so it knows nothing of who owns them.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace qandor {

// A writable 24-bit picture: blue-green-red, rows bottom-up, `stride` bytes each.
struct BlendTarget {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// What the blender reads of a picture. `palette` holds `paletteSize` entries of
// four bytes (blue, green, red, reserved) for 8-bit pictures.
struct BlendSource {
  const uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int bitCount = 24;
  const uint8_t* palette = nullptr;
  int paletteSize = 0;
  int transMode = 3;  // 0 leftup, 1 alpha, 2 key, 3 copy, 4 rightup
  int alpha = -1;     // -1 opaque, else 0..255
  int cell = 0;
  int cellCount = 1;
  int keyRed = 0, keyGreen = 0, keyBlue = 0;
  int keyIndex = 0;
};

// Visible width of one cell: width / cellCount, halved in alpha mode.
int SourceCellWidth(const BlendSource& source);

// Draws the source's current cell (clamped to the last one) with its top-left
// corner at x, y. `clip` has inclusive corners and is cut to the target.
// Pictures other than 24-bit and 8-bit with a 256-entry palette draw nothing;
// so does alpha mode on an 8-bit picture.
void BlendPixels(const BlendSource& source, const BlendTarget& target, const Rect& clip, int x, int y);

}  // namespace qandor
