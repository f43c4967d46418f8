// Which button lies under the pointer: the hit test of the button waits, a
// pure function over the table and the sprites.
#pragma once

#include <array>

#include "core/ButtonState.h"
#include "core/ScreenModel.h"

namespace qandor {

// Whether the current cell of the sprite's picture is drawn at screen pixel
// (x, y): copy mode always; alpha mode where the mask's blue byte is at most
// 240; key modes where the pixel differs from the key; pictures that are
// neither 24- nor 8-bit always count.
bool SpritePixelDrawn(const Sprite& sprite, int x, int y);

// The index of the last button in table order whose rectangle holds (x, y),
// leaving out ids up to the mask threshold (and, with `transbtn`, sprite
// and extended buttons over transparent pixels); -1 when none.
int HoveredButton(const ButtonState& state, const std::array<Sprite, kSpriteCount>& sprites, int x, int y);

}  // namespace qandor
