/*
 * Draws one cell of an 8-bit or 24-bit picture onto a 24-bit target. BlendPixels checks the
 * formats, clips the cell and cuts each row into chunks. BlendChunk turns a chunk into 24-bit
 * colours and, unless the picture is a plain copy, one weight per pixel, which ApplyPixelWeights
 * applies. RowJob carries the settings that stay the same for the whole drawing. Pictures are
 * stored bottom row first, and rectangle edges are inclusive.
 */
#include "graphics/Blend.h"

#include <algorithm>
#include <cstring>

#include "graphics/BlendKernels.h"

namespace qandor {
namespace {

// Also the size of the stack buffers below, so no chunk may be longer.
constexpr int kChunk = 256;  // pixels handled per step of a row

// Transparency modes.
constexpr int kModeLeftUp = 0, kModeAlpha = 1, kModeKey = 2, kModeRightUp = 4;

// Copy uses one opacity for all pixels, Key leaves out pixels of one colour, and Alpha takes its
// weights from a mask to the right of the cell's colours.
enum class Kind { Copy, Key, Alpha };

Kind KindOf(int transMode) {
  switch (transMode) {
    case kModeLeftUp:
    case kModeKey:
    case kModeRightUp: return Kind::Key;
    case kModeAlpha: return Kind::Alpha;
    // Any other mode number draws as a plain copy.
    default: return Kind::Copy;
  }
}

const uint8_t* SourceRow(const BlendSource& s, int yFromTop) {
  // With height 100, row 0 from the top lies 99 strides into the pixels.
  return s.bits + static_cast<size_t>(s.height - 1 - yFromTop) * s.stride;
}

uint32_t PackedPixel(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16);
}

// The key of modes 0, 2 and 4: a packed blue-green-red colour for 24-bit
// pictures, a palette index for 8-bit ones. Modes 0 and 4 read the top row of
// the whole picture (column 0, or the last column).
uint32_t KeyOf(const BlendSource& s, bool eightBit) {
  if (s.transMode == kModeKey) {
    // An index outside 0..255 matches no pixel, so nothing is left out.
    if (eightBit) return static_cast<uint32_t>(s.keyIndex);
    return (static_cast<uint32_t>(s.keyBlue) & 0xFF) | ((static_cast<uint32_t>(s.keyGreen) & 0xFF) << 8) |
           ((static_cast<uint32_t>(s.keyRed) & 0xFF) << 16);
  }
  const int column = s.transMode == kModeRightUp ? s.width - 1 : 0;
  const uint8_t* top = SourceRow(s, 0);
  return eightBit ? top[column] : PackedPixel(top + 3 * column);
}

void ExpandPalette(const uint8_t* indices, int n, const uint8_t* palette, uint8_t* out) {
  for (int i = 0; i < n; ++i) {
    // Palette entries are four bytes apart; the fourth byte is not used.
    const uint8_t* entry = palette + 4 * indices[i];
    out[3 * i] = entry[0];
    out[3 * i + 1] = entry[1];
    out[3 * i + 2] = entry[2];
  }
}

// Draws n pixels of `colours` onto `dst` with one weight per pixel
// (0 = keep the target, 255 = take the source), in runs: skipped runs cost
// nothing, opaque runs are copies, the rest is blended.
void ApplyPixelWeights(uint8_t* dst, const uint8_t* colours, const uint8_t* weights, int n,
                       bool constantBlend, unsigned opacity) {
  // `n` must not exceed kChunk, since one run may fill this buffer.
  alignas(16) uint8_t expanded[3 * kChunk];
  int i = 0;
  while (i < n) {
    // Weights 0, 0, 255, 90, 90 make three runs: skip two pixels, copy one, blend two.
    const uint8_t w = weights[i];
    int j = i + 1;
    if (w == 0) {
      while (j < n && weights[j] == 0) ++j;
    } else if (w == 255) {
      while (j < n && weights[j] == 255) ++j;
      std::memcpy(dst + 3 * i, colours + 3 * i, static_cast<size_t>(3 * (j - i)));
    } else {
      while (j < n && weights[j] != 0 && weights[j] != 255) ++j;
      // The caller promises that every weight other than 0 and 255 equals `opacity`, so the run
      // needs no weights of its own.
      if (constantBlend) {
        BlendBytesConstant(dst + 3 * i, colours + 3 * i, 3 * (j - i), opacity);
      } else {
        for (int k = i; k < j; ++k) {
          // The weight is repeated for blue, green and red, so that weights and colours line up
          // byte by byte.
          uint8_t* e = expanded + 3 * (k - i);
          e[0] = e[1] = e[2] = weights[k];
        }
        BlendBytesWeighted(dst + 3 * i, colours + 3 * i, expanded, 3 * (j - i));
      }
    }
    i = j;
  }
}

struct RowJob {
  Kind kind;
  bool eightBit;
  // -1 for no overall opacity, otherwise 0..255.
  int alpha;
  // Set only for Kind::Key.
  uint32_t key;
  const uint8_t* palette;
};

// One chunk of one row: `src` points at the first source pixel, `mask` at the
// matching mask pixel (alpha mode), `dst` at the first target pixel.
void BlendChunk(const RowJob& job, const uint8_t* src, const uint8_t* mask, uint8_t* dst, int n) {
  alignas(16) uint8_t colourBuffer[3 * kChunk];
  const uint8_t* colours = src;
  if (job.eightBit) {
    ExpandPalette(src, n, job.palette, colourBuffer);
    colours = colourBuffer;
  }
  if (job.kind == Kind::Copy) {
    if (job.alpha < 0) std::memcpy(dst, colours, static_cast<size_t>(3 * n));
    else BlendBytesConstant(dst, colours, 3 * n, static_cast<unsigned>(job.alpha));
    return;
  }
  uint8_t weights[kChunk];
  if (job.kind == Kind::Key) {
    const uint8_t shown = job.alpha < 0 ? 255 : static_cast<uint8_t>(job.alpha);
    if (job.eightBit) {
      // Compares palette indices, not colours: another index with the same colour is still drawn.
      for (int i = 0; i < n; ++i) weights[i] = src[i] == job.key ? 0 : shown;
    } else {
      for (int i = 0; i < n; ++i) weights[i] = PackedPixel(src + 3 * i) == job.key ? 0 : shown;
    }
    ApplyPixelWeights(dst, colours, weights, n, true, shown);
    return;
  }
  if (job.alpha < 0) {
    // The mask is inverted: 0 shows the source fully and 255 hides it. Only the first of the three
    // mask bytes is read.
    for (int i = 0; i < n; ++i) weights[i] = static_cast<uint8_t>(255 - mask[3 * i]);
  } else {
    const unsigned a = static_cast<unsigned>(job.alpha);
    // Mask 55 and opacity 128 give 200 * 128 / 255, a weight of 100.
    for (int i = 0; i < n; ++i) weights[i] = MulDiv255Exact(255u - mask[3 * i], a);
  }
  ApplyPixelWeights(dst, colours, weights, n, false, 0);
}

}  // namespace

// In alpha mode each cell holds colours and mask side by side: width 600 with 3 cells gives strips
// of 200 and a visible width of 100.
int SourceCellWidth(const BlendSource& source) {
  if (source.cellCount <= 0) return 0;
  int w = source.width / source.cellCount;
  return source.transMode == kModeAlpha ? w / 2 : w;
}

void BlendPixels(const BlendSource& source, const BlendTarget& target, const Rect& clip, int x, int y) {
  if (!source.bits || !target.bits || source.width <= 0 || source.height <= 0 || source.cellCount <= 0)
    return;
  const bool eightBit = source.bitCount == 8;
  if (eightBit) {
    // The 24-bit alpha mask layout has no 8-bit counterpart here, so that pairing draws nothing.
    if (source.paletteSize != 256 || !source.palette || source.transMode == kModeAlpha) return;
  } else if (source.bitCount != 24 || source.paletteSize != 0) {
    return;
  }

  const int cell = std::clamp(source.cell, 0, source.cellCount - 1);
  const int strip = source.width / source.cellCount;
  const int cellWidth = SourceCellWidth(source);
  // Counts whole strips, masks included: with strips of 200, cell 1 has its colours from column
  // 200 and, in alpha mode, its mask from 300.
  const int firstColumn = strip * cell;

  // 64-bit edges keep `x + cellWidth` and `y + height` from overflowing for positions far off the
  // target.
  const long long left = std::max(clip.left, 0), top = std::max(clip.top, 0);
  const long long right = std::min(clip.right, target.width - 1);
  const long long bottom = std::min(clip.bottom, target.height - 1);
  const long long x0 = std::max<long long>(x, left);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + cellWidth - 1, right);
  const long long y0 = std::max<long long>(y, top);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + source.height - 1, bottom);
  // With inclusive edges, equal values still mean one column or row.
  if (x0 > x1 || y0 > y1) return;

  // Capping at 255 here lets BlendChunk narrow the opacity to a byte without loss.
  RowJob job{KindOf(source.transMode), eightBit, source.alpha < 0 ? -1 : std::min(source.alpha, 255), 0,
             source.palette};
  if (job.kind == Kind::Key) job.key = KeyOf(source, eightBit);
  const int bytesPerPixel = eightBit ? 1 : 3;
  const int width = static_cast<int>(x1 - x0 + 1);
  // Skips what was clipped on the left: at x = -10 with x0 = 0, drawing starts 10 columns into the
  // cell.
  const int sourceColumn = firstColumn + static_cast<int>(x0 - x);

  for (long long ty = y0; ty <= y1; ++ty) {
    const uint8_t* srcRow = SourceRow(source, static_cast<int>(ty - y));
    uint8_t* dstRow = target.bits + static_cast<size_t>(target.height - 1 - ty) * target.stride;
    // A width of 600 is handled as 256, 256 and 88 pixels.
    for (int done = 0; done < width; done += kChunk) {
      const int n = std::min(kChunk, width - done);
      const int column = sourceColumn + done;
      const uint8_t* src = srcRow + static_cast<size_t>(column) * bytesPerPixel;
      const uint8_t* mask =
          job.kind == Kind::Alpha ? srcRow + static_cast<size_t>(column + cellWidth) * 3 : nullptr;
      uint8_t* dst = dstRow + static_cast<size_t>(x0 + done) * 3;
      BlendChunk(job, src, mask, dst, n);
    }
  }
}

}  // namespace qandor
