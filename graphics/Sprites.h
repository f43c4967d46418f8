// The sprite table's operations shared by the sprite commands, the buttons
// and the animation tick.
#pragma once

#include <string_view>

namespace qandor {

struct Interpreter;
struct Sprite;

// Whether the sprite is drawn by a layer plug-in ("*" followed by a number).
bool IsLayerSprite(const Sprite& sprite);
// Marks the rectangle the sprite occupies (the whole screen for a layer
// sprite).
void MarkSprite(Interpreter& in, const Sprite& sprite);
// The sprite of a script-given number; numbers outside 0..255 are errors.
Sprite& SpriteAt(Interpreter& in, int number);
// Runs a sprite script (`spstr`, extended buttons): C n hides, M n,x,y moves
// and shows, P n[,c] shows a cell, S ch,(file) plays a sound effect.
void RunSpriteScript(Interpreter& in, std::string_view script);
// Empties the sprite table: tags, pictures, positions 0, 0.
void ClearSprites(Interpreter& in);

}  // namespace qandor
