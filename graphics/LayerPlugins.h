// Layer plug-ins: the 32 layers attached with `setlayer`, drawn into the
// composed picture through sprites whose tag is "*" and the layer number,
// timed while the script waits, and told when the game starts and ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;
struct Sprite;

// Attaches the plug-in named by `text` ("x.dll", optionally "/parameter")
// to `layer` (0..31, checked by the caller): its five entries replace the
// old ones (missing ones and a plug-in that cannot be loaded give null);
// nothing is called now.
void AttachLayer(Interpreter& in, int layer, uint32_t interval, const std::string& text);

// The layer a sprite shows: the decimal number after its '*', or -1 when
// the sprite is no layer sprite or the number is not a layer.
int LayerOfSprite(const Sprite& sprite);

// Initialize of every layer that has one, 0 to 31 (when `game` ends the
// definition block).
void InitializeLayers(Interpreter& in);
// Finalize of every layer that has one, once per run; later calls do
// nothing. Run on every way out of the program.
void FinalizeLayers(Interpreter& in);

// Draw of the sprite's layer into composeSurface; `clip` is the area being
// composed (inclusive corners).
void DrawLayerSprite(Interpreter& in, const Sprite& sprite, const Rect& clip);
// The sprite's layer takes its Timer turn when its interval has passed;
// true when the plug-in says its picture changed (the screen is marked).
bool LayerTimerTurn(Interpreter& in, const Sprite& sprite, uint32_t now);
// When the sprite's layer next wants a Timer turn; `ahead` (time from now)
// is lowered to it.
void EarlierLayerTurn(Interpreter& in, const Sprite& sprite, uint32_t now, uint32_t& ahead);

// `layermessage`: Message of the layer with `text`; an error when the layer
// has none. A changed picture marks the whole screen (shown at the next
// refresh).
void SendLayerMessage(Interpreter& in, int layer, const std::string& text);

}  // namespace qandor
