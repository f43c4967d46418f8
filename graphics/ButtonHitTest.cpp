/*
 * Finds the button under the pointer by walking the table backwards and, when asked to, looking
 * through transparent sprite pixels. HoveredButton makes the cheap id and rectangle tests first
 * and calls SpritePixelDrawn last. That function reads a single pixel of the sprite's picture and
 * draws nothing.
 */
#include "graphics/ButtonHitTest.h"

#include <algorithm>

namespace qandor {
namespace {

uint32_t Packed(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16);
}

}  // namespace

bool SpritePixelDrawn(const Sprite& sprite, int x, int y) {
  const ImageObject& image = sprite.spriteImage;
  const DibSurface& dib = image.dib;
  const int bits = dib.BitCount();
  if (!dib.bits() || (bits != 24 && bits != 8)) return true;
  if (image.transMode == kTransCopy) return true;
  const int cellWidth = image.CellWidth();
  const int localX = x - sprite.spriteX, localY = y - sprite.spriteY;
  // At least one cell is required here because the clamp and the division below depend on it.
  if (localX < 0 || localY < 0 || localX >= cellWidth || localY >= dib.height || image.cellCount <= 0)
    return false;
  const int cell = std::clamp(image.cell, 0, image.cellCount - 1);
  // Cells lie side by side: in a picture 640 wide with 4 cells, cell 2 starts at column 320.
  const int column = dib.width / image.cellCount * cell + localX;
  const uint8_t* row = dib.Row(localY);
  if (image.transMode == kTransAlpha) {
    if (bits != 24) return true;
    // The mask pixel lies one visible cell width to the right of its colour pixel.
    return row[3 * (column + cellWidth)] <= 240;
  }
  const int bytes = bits / 8;
  uint32_t key = 0;
  if (image.transMode == kTransKey) {
    key = bits == 8 ? static_cast<uint32_t>(image.keyIndex)
                    : (static_cast<uint32_t>(image.keyBlue) & 0xFF) |
                          ((static_cast<uint32_t>(image.keyGreen) & 0xFF) << 8) |
                          ((static_cast<uint32_t>(image.keyRed) & 0xFF) << 16);
  } else {
    // The key is a top corner of the whole picture, not of the current cell, so the cells share
    // one key.
    const int keyColumn = image.transMode == kTransRightUp ? dib.width - 1 : 0;
    const uint8_t* top = dib.Row(0) + static_cast<size_t>(keyColumn) * bytes;
    key = bits == 8 ? top[0] : Packed(top);
  }
  const uint8_t* p = row + static_cast<size_t>(column) * bytes;
  return (bits == 8 ? p[0] : Packed(p)) != key;
}

int HoveredButton(const ButtonState& state, const std::array<Sprite, kSpriteCount>& sprites, int x, int y) {
  const std::vector<Button>& buttons = state.buttons;
  for (int i = static_cast<int>(buttons.size()) - 1; i >= 0; --i) {
    const Button& b = buttons[static_cast<size_t>(i)];
    if (b.buttonId <= state.maskThreshold) continue;
    if (x < b.buttonX || x > b.buttonX2 || y < b.buttonY || y > b.buttonY2) continue;
    if (state.transButtons) {
      const ButtonKind kind = KindOf(b);
      const int sprite = SpriteOf(b);
      // A sprite number outside the table skips the pixel test, and the rectangle alone decides. A
      // transparent pixel sends the search on to earlier buttons.
      if ((kind == ButtonKind::Sprite || kind == ButtonKind::Extended) && sprite >= 0 &&
          sprite < kSpriteCount && !SpritePixelDrawn(sprites[static_cast<size_t>(sprite)], x, y))
        continue;
    }
    return i;
  }
  return -1;
}

}  // namespace qandor
