// The numbers of `prnum`: a value drawn in a fixed-pitch face at three times
// the cell size, white on black, reduced 3 x 3 to coverage and blended in the
// slot's colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;
struct NumberSlot;
class ImageObject;

// Coverage of the block at (3i, 3j) of a white-on-black work image (one byte
// per pixel, rows top-down, `workWidth` wide): weights 4 at the centre, 2 at
// the edge centres, 1 at the corners, divided by 16.
uint8_t ReducedCoverage(const std::vector<uint8_t>& work, int workWidth, int i, int j);

// Blends a coverage map (width x height, rows top-down) over `target` at x, y
// in `colour` (0xRRGGBB), inside `clip` (inclusive): each channel becomes
// min(255, d x (255 - c) / 255 + colour x c / 255).
void BlendCoverage(const std::vector<uint8_t>& coverage, int width, int height, uint32_t colour,
                   ImageObject& target, const Rect& clip, int x, int y);

// Draws `text` white on black at 0, 0 into a work image of 9 x charWidth by
// 3 x charHeight bytes (rows top-down) in the fixed-pitch face at three times
// the cell size. False when no face can be rendered.
bool RenderNumberText(Interpreter& in, const char* text, int charWidth, int charHeight,
                      std::vector<uint8_t>& work);

// Draws one number slot into composeSurface, inside `clip`.
void DrawNumber(Interpreter& in, const NumberSlot& slot, const Rect& clip);

}  // namespace qandor
