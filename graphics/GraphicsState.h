// State of the graphics subsystem: screen surfaces and the screen model.
// The picture work extends this struct.
#pragma once

#include <cstdint>
#include <vector>

namespace qandor {

struct GraphicsState {
  // The picture the window shows: 24-bit blue-green-red, bottom-up rows
  // padded to 4 bytes, screenWidth by screenHeight.
  std::vector<uint8_t> displayBits;
  int displayStride = 0;
  int humanPos[3] = {160, 320, 480};
};

}  // namespace qandor
