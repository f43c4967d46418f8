// Screen composition: the dirty rectangle, ComposeScreen in the fixed layer
// order and BlendImage, which draws one picture with its transparency.
#pragma once

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;
class ImageObject;
struct BlendSource;
struct BlendTarget;

// Adds a rectangle (inclusive corners) to the dirty rectangle, then clips
// the dirty rectangle to the screen.
void AddDirtyRect(Interpreter& in, int left, int top, int right, int bottom);
// Marks the rectangle a picture at x, y occupies: one pixel beyond its cell
// on the right and at the bottom.
void MarkImageRect(Interpreter& in, const ImageObject& image, int x, int y);
void MarkWholeScreen(Interpreter& in);
// The dirty rectangle as a Rect, and emptying it.
Rect DirtyRectOf(const Interpreter& in);
void ClearDirtyRect(Interpreter& in);

// Rebuilds the given part of composeSurface from the screen model.
void ComposeScreen(Interpreter& in, const Rect& rect);
void ComposeScreen(Interpreter& in);
// Shows the whole display surface in the window as it is.
void PresentWholeScreen(Interpreter& in);

// Draws the source's current cell (clamped to the last one, which is stored
// back) onto `target` with its top-left corner at x, y, clipped to `clip`
// (inclusive; the target's size when omitted).
void BlendImage(ImageObject& source, ImageObject& target, const Rect& clip, int x, int y);
void BlendImage(ImageObject& source, ImageObject& target, int x, int y);

// Views of an image object for the blender.
BlendSource BlendSourceOf(const ImageObject& image);
BlendTarget BlendTargetOf(ImageObject& image);

// The colour filters of `nega` and `monocro` over the area (inclusive
// corners, already inside the target).
void ApplyColourFilters(Interpreter& in, ImageObject& target, const Rect& area);

}  // namespace qandor
