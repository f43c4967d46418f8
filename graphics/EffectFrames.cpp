/*
 * Computes single frames of picture transitions: copies, crossfades, mask wipes, mosaics and
 * shifts. The functions write directly into pixel rows, three bytes a pixel, and do not clip, so
 * the rectangles must lie inside the pictures involved. Timing and progress belong to the caller,
 * who passes a level or threshold per frame and keeps the tiled mask and the finished flags
 * between frames.
 */
#include "graphics/EffectFrames.h"

#include <algorithm>
#include <cstring>

#include "core/ImageObject.h"
#include "graphics/BlendKernels.h"

namespace qandor {

void CopyColumn(ImageObject& to, const ImageObject& from, const Rect& rect, int x) {
  for (int y = rect.top; y <= rect.bottom; ++y)
    std::memcpy(to.dib.Row(y) + 3 * x, from.dib.Row(y) + 3 * x, 3);
}

void CopyRow(ImageObject& to, const ImageObject& from, const Rect& rect, int y) {
  std::memcpy(to.dib.Row(y) + 3 * rect.left, from.dib.Row(y) + 3 * rect.left,
              static_cast<size_t>(3 * (rect.right - rect.left + 1)));
}

void CopyRect(ImageObject& to, const ImageObject& from, const Rect& rect) {
  for (int y = rect.top; y <= rect.bottom; ++y) CopyRow(to, from, rect, y);
}

void CrossfadeFrame(ImageObject& out, const ImageObject& oldPicture, const ImageObject& newPicture,
                    const Rect& rect, int level, int phase) {
  // Bytes alternate, not pixels: phase 0 sets blue and red of the first pixel and phase 1 its
  // green. Both phases are needed to bring the rectangle to one level. The mix starts from the two
  // source pictures, so rounding does not build up from frame to frame.
  const int bytes = 3 * (rect.right - rect.left + 1);
  for (int y = rect.top; y <= rect.bottom; ++y) {
    const size_t offset = static_cast<size_t>(3 * rect.left);
    MixBytesAlternate(out.dib.Row(y) + offset, oldPicture.dib.Row(y) + offset, newPicture.dib.Row(y) + offset,
                      bytes, static_cast<unsigned>(level), phase);
  }
}

TiledMask TileMask(const ImageObject& mask, const Rect& rect) {
  TiledMask tiled;
  tiled.rect = rect;
  tiled.width = rect.right - rect.left + 1;
  const int height = rect.bottom - rect.top + 1;
  // An unusable mask leaves these zeros, which makes the wipes treat the whole rectangle alike.
  tiled.values.assign(static_cast<size_t>(tiled.width) * height, 0);
  const DibSurface& dib = mask.dib;
  const int cellWidth = std::min(mask.CellWidth(), dib.width);
  const bool eightBit = dib.BitCount() == 8 && dib.palette.size() >= 256;
  if (!dib.bits() || cellWidth <= 0 || dib.height <= 0 || (dib.BitCount() != 24 && !eightBit)) return tiled;
  for (int y = rect.top; y <= rect.bottom; ++y) {
    // Tiling counts from the picture's origin, not from the rectangle's corner, so coordinates
    // must not be negative. With a mask 100 wide, x 250 reads column 50.
    const uint8_t* row = dib.Row(y % dib.height);
    uint8_t* out = tiled.values.data() + static_cast<size_t>(y - rect.top) * tiled.width;
    for (int x = rect.left; x <= rect.right; ++x) {
      const int column = x % cellWidth;
      // The blue byte alone serves as the mask value.
      out[x - rect.left] = eightBit ? dib.palette[row[column]].rgbBlue : row[3 * column];
    }
  }
  return tiled;
}

void MaskWipeFrame(ImageObject& display, const ImageObject& newPicture, TiledMask& mask, int threshold) {
  const Rect& r = mask.rect;
  for (int y = r.top; y <= r.bottom; ++y) {
    uint8_t* d = display.dib.Row(y) + 3 * r.left;
    const uint8_t* s = newPicture.dib.Row(y) + 3 * r.left;
    uint8_t* m = mask.values.data() + static_cast<size_t>(y - r.top) * mask.width;
    for (int i = 0; i < mask.width; ++i) {
      // A mask value of 40 is held back at threshold 39 and copied at 40. Copied pixels are then
      // marked 255 so that later frames below that threshold skip them; the mask is used up and
      // has to be tiled afresh for another wipe.
      if (m[i] > threshold) continue;
      d[3 * i] = s[3 * i];
      d[3 * i + 1] = s[3 * i + 1];
      d[3 * i + 2] = s[3 * i + 2];
      m[i] = 255;
    }
  }
}

void SoftMaskFrame(ImageObject& display, const ImageObject& newPicture, const ImageObject& oldPicture,
                   const TiledMask& mask, std::vector<uint8_t>& done, int level) {
  const Rect& r = mask.rect;
  for (int y = r.top; y <= r.bottom; ++y) {
    uint8_t* d = display.dib.Row(y) + 3 * r.left;
    const uint8_t* s = newPicture.dib.Row(y) + 3 * r.left;
    const uint8_t* o = oldPicture.dib.Row(y) + 3 * r.left;
    const size_t rowStart = static_cast<size_t>(y - r.top) * mask.width;
    const uint8_t* m = mask.values.data() + rowStart;
    uint8_t* finished = done.data() + rowStart;
    for (int i = 0; i < mask.width; ++i) {
      if (finished[i]) continue;
      // With mask value 100 a pixel is untouched up to level 100, half mixed at 228 and final at
      // 355. Mask value 255 needs level 510 to finish. The flags in done must match the mask in
      // size and start at zero.
      const int v = level - m[i];
      if (v >= 255) {
        std::memcpy(d + 3 * i, s + 3 * i, 3);
        finished[i] = 1;
      } else if (v >= 1) {
        // The mix uses the old picture, not the display, which already holds an earlier mix.
        for (int c = 0; c < 3; ++c)
          d[3 * i + c] =
              static_cast<uint8_t>(MulDiv255Exact(s[3 * i + c], v) + MulDiv255Exact(o[3 * i + c], 255 - v));
      }
    }
  }
}

// Block must be at least 1, or the loops would not advance. Edge blocks are cut: width 640 with
// block 48 gives 13 full blocks and one of 16.
void MosaicFrame(ImageObject& target, const ImageObject& source, int block) {
  DibSurface& t = target.dib;
  const DibSurface& s = source.dib;
  const int width = std::min(t.width, s.width), height = std::min(t.height, s.height);
  // Memory rows count from the bottom of the picture: blocks start there.
  for (int by = 0; by < height; by += block) {
    const int rows = std::min(block, height - by);
    const uint8_t* sourceRow = s.bits() + static_cast<size_t>(by) * s.stride;
    for (int bx = 0; bx < width; bx += block) {
      const int columns = std::min(block, width - bx);
      const uint8_t* colour = sourceRow + 3 * bx;
      // The colour is copied out before the block is filled, so source and target may be the same
      // picture.
      const uint8_t b = colour[0], g = colour[1], r = colour[2];
      for (int j = 0; j < rows; ++j) {
        uint8_t* p = t.bits() + static_cast<size_t>(by + j) * t.stride + 3 * bx;
        for (int i = 0; i < columns; ++i, p += 3) p[0] = b, p[1] = g, p[2] = r;
      }
    }
  }
}

void ShiftPicture(ImageObject& picture, int dx, int dy) {
  DibSurface& d = picture.dib;
  if (dx != 0) {
    // Capping the shift at the width keeps the byte count from going negative; at the cap nothing
    // moves. The strip that is uncovered keeps its old pixels.
    const int shift = std::min(std::abs(dx), d.width);
    const size_t bytes = static_cast<size_t>(3 * (d.width - shift));
    for (int y = 0; y < d.height; ++y) {
      uint8_t* row = d.Row(y);
      if (dx > 0) std::memmove(row + 3 * shift, row, bytes);
      else std::memmove(row, row + 3 * shift, bytes);
    }
  }
  if (dy != 0) {
    const int shift = std::min(std::abs(dy), d.height);
    if (dy > 0) {  // downwards: row y takes row y - shift, from the bottom up
      // Going from the bottom up reads each row before it is overwritten; the upward shift needs
      // the opposite order.
      for (int y = d.height - 1; y >= shift; --y) std::memcpy(d.Row(y), d.Row(y - shift), d.stride);
    } else {
      for (int y = 0; y + shift < d.height; ++y) std::memcpy(d.Row(y), d.Row(y + shift), d.stride);
    }
  }
}

}  // namespace qandor
