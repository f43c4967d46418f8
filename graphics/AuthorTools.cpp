/*
 * Derives a transparency mask from how far two renderings of a picture differ, trims the
 * transparent edges, and writes colour and mask side by side into one surface.
 */
#include "graphics/AuthorTools.h"

#include <algorithm>
#include <vector>

#include "core/ImageObject.h"

namespace qandor {

bool BuildAlphaPicture(const ImageObject& onBlack, const ImageObject& onWhite, ImageObject& out) {
  const DibSurface& b = onBlack.dib;
  const DibSurface& w = onWhite.dib;
  // Missing pixels or a depth other than 24 bits also fail here, before `out` is touched.
  if (!b.bits() || !w.bits() || b.BitCount() != 24 || w.BitCount() != 24 || b.width != w.width ||
      b.height != w.height)
    return false;
  const int width = b.width, height = b.height;
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* pb = b.Row(y);
    const uint8_t* pw = w.Row(y);
    for (int x = 0; x < width; ++x, pb += 3, pw += 3) {
      int m = 0;
      if (pb[0] != pw[0] || pb[1] != pw[1] || pb[2] != pw[2]) {
        const int sumWhite = pw[0] + pw[1] + pw[2], sumBlack = pb[0] + pb[1] + pb[2];
        // Here 255 means fully transparent and 0 opaque. Grey 100 on black and 227 on white give
        // (681 - 300) / 3 = 127. The clamp catches pixels that are darker on white than on black.
        m = std::clamp((sumWhite - sumBlack) / 3, 0, 255);
      }
      mask[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(m);
    }
  }
  auto columnClear = [&](int x) {
    for (int y = 0; y < height; ++y)
      if (mask[static_cast<size_t>(y) * width + x] != 255) return false;
    return true;
  };
  auto rowClear = [&](int y, int left, int right) {
    for (int x = left; x < right; ++x)
      if (mask[static_cast<size_t>(y) * width + x] != 255) return false;
    return true;
  };
  // Taking one column from both sides at once keeps the picture's centre in place. The width test
  // stops the two sides from crossing: a width of 5 loses at most 2 columns per side.
  int trim = 0;  // columns taken from each side
  while (2 * (trim + 1) <= width && columnClear(trim) && columnClear(width - 1 - trim)) ++trim;
  const int left = trim, right = width - trim;
  // rowClear is true for an empty range, so without `right > left` a picture with no columns left
  // would lose all its rows too.
  int top = 0;
  while (top < height && right > left && rowClear(top, left, right)) ++top;
  const int outWidth = right - left, outHeight = height - top;
  // The colour rows of `onBlack` are still read after this, so `out` must be a different object.
  if (!out.CreateSurface(2 * outWidth, outHeight)) return false;
  for (int y = 0; y < outHeight; ++y) {
    uint8_t* row = out.dib.Row(y);
    const uint8_t* colour = b.Row(y + top) + 3 * left;
    std::copy(colour, colour + 3 * outWidth, row);
    for (int x = 0; x < outWidth; ++x) {
      const uint8_t m = mask[static_cast<size_t>(y + top) * width + left + x];
      uint8_t* p = row + 3 * (outWidth + x);
      p[0] = p[1] = p[2] = m;
    }
  }
  out.transMode = kTransAlpha;
  return true;
}

}  // namespace qandor
