// The pixel work of one frame of each transition effect, over screen-sized
// 24-bit pictures. Rectangles have inclusive corners and lie inside the
// pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace qandor {

class ImageObject;

// Copies the 1-pixel column x (rows top..bottom) or row y (columns
// left..right) of `rect` from `from` to `to`.
void CopyColumn(ImageObject& to, const ImageObject& from, const Rect& rect, int x);
void CopyRow(ImageObject& to, const ImageObject& from, const Rect& rect, int y);
// Copies `rect` from `from` to `to`.
void CopyRect(ImageObject& to, const ImageObject& from, const Rect& rect);

// Crossfade: every other byte of `rect` (byte offsets of parity `phase`
// within each row's run) becomes old x (255 - level) / 255 + new x level / 255.
void CrossfadeFrame(ImageObject& out, const ImageObject& oldPicture, const ImageObject& newPicture,
                    const Rect& rect, int level, int phase);

// A mask picture tiled over the screen from 0, 0 in steps of its cell
// width and height, kept for the pixels of one rectangle (rows top-down).
struct TiledMask {
  Rect rect;
  int width = 0;
  std::vector<uint8_t> values;  // blue byte of the tiled mask
};
// Tiles cell 0 of `mask` (24-bit or 8-bit); an empty mask counts as black.
TiledMask TileMask(const ImageObject& mask, const Rect& rect);

// Mask wipe: every pixel whose mask value is <= threshold takes the new
// picture and its mask value becomes 255 (done).
void MaskWipeFrame(ImageObject& display, const ImageObject& newPicture, TiledMask& mask, int threshold);
// Soft mask: pixels not yet done with v = level - mask: v >= 255 take the
// new picture and are done; 1..254 mix new x v / 255 + old x (255 - v) / 255.
void SoftMaskFrame(ImageObject& display, const ImageObject& newPicture, const ImageObject& oldPicture,
                   const TiledMask& mask, std::vector<uint8_t>& done, int level);

// Fills every block x block square of `target` (aligned to the bottom-left
// corner, cut at the edges) with the colour of the block's first pixel in
// memory (its bottom-left pixel) in `source`. `source` may be `target`'s copy.
void MosaicFrame(ImageObject& target, const ImageObject& source, int block);

// Shifts the whole picture by dx pixels right (or -dx left) or dy rows down
// (or up); the uncovered strip keeps its old pixels.
void ShiftPicture(ImageObject& picture, int dx, int dy);

}  // namespace qandor
