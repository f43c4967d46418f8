// The text window layer of the composition: the window's background (its
// picture, or its colour multiplied over the screen) and the text again from
// the glyph layers.
#pragma once

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;
class ImageObject;

// Draws the layer into `target` inside `area` (inclusive, inside the target);
// marks the window as drawn. Nothing is drawn while `textmode` has switched
// the text display off.
void DrawTextWindowLayer(Interpreter& in, ImageObject& target, const Rect& area);

}  // namespace qandor
