/*
 * Manages one picture with its tag and cell settings, and draws into it by filling rectangles or
 * copying from another picture. FillImage and BlitInto clip before they touch a row, so callers
 * may pass rectangles that reach outside. FreeSurface drops only pixels and tag, while ResetImage
 * also puts the cell and transparency settings back to fixed starting values.
 */
#include "core/ImageObject.h"

#include <algorithm>
#include <cstring>

#include "platform/Paths.h"

namespace qandor {

uint64_t PictureBytes(const ImageObject& image) {
  if (!image.HoldsPicture()) return 0;
  return uint64_t{image.dib.imageSize} + image.dib.palette.size() * sizeof(RgbQuad);
}

bool ImageObject::CreateSurface(int width, int height, int bitsPerPixel) {
  FreeSurface();
  return dib.CreateDib(width, height, bitsPerPixel);
}

void ImageObject::FreeSurface() {
  dib.FreeDibSurface();
  tag.clear();
}

void ImageObject::ResetImage() {
  FreeSurface();
  frameTime = 0;
  cellStep = 1;
  cellCount = 1;
  alpha = -1;
  transMode = kTransCopy;
  cell = 0;
  cellDelay = 0;
  loopMode = kLoopWrap;
  std::vector<int32_t>().swap(cellDelays);
}

namespace {

int NearestPaletteIndex(const std::vector<RgbQuad>& palette, uint32_t rgb) {
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  int best = 0;
  // Larger than any real distance (at most 3 * 255 * 255 = 195075), so entry 0 is taken first. A
  // tie keeps the lower index, and an empty palette gives 0.
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    int dr = palette[i].rgbRed - r, dg = palette[i].rgbGreen - g, db = palette[i].rgbBlue - b;
    int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

void ImageObject::FillImage(int left, int top, int right, int bottom, uint32_t rgb) {
  // The tag goes even when nothing is painted, as with a fully clipped rectangle.
  tag.clear();
  if (!dib.bits()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, dib.width);
  bottom = std::min(bottom, dib.height);
  if (left >= right || top >= bottom) return;
  if (dib.BitCount() == 24) {
    // rgb is 0xRRGGBB, so its low byte is blue, the first byte in memory.
    uint8_t pixel[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                        static_cast<uint8_t>(rgb >> 16)};
    for (int y = top; y < bottom; ++y) {
      uint8_t* p = dib.Row(y) + 3 * left;
      for (int x = left; x < right; ++x, p += 3) std::memcpy(p, pixel, 3);
    }
  } else if (dib.BitCount() == 8) {
    uint8_t index = static_cast<uint8_t>(NearestPaletteIndex(dib.palette, rgb));
    for (int y = top; y < bottom; ++y) std::memset(dib.Row(y) + left, index, right - left);
  }
}

void ImageObject::BlitInto(int x, int y, int width, int height, const ImageObject& source, int sourceX,
                           int sourceY) {
  const DibSurface& from = source.dib;
  if (!dib.bits() || !from.bits()) return;
  // Clip against the source, then the target, moving both origins together.
  if (sourceX < 0) {
    // With sourceX -10, x 5 and width 50 this leaves sourceX 0, x 15 and width 40: the remaining
    // pixels keep their target places.
    x -= sourceX;
    width += sourceX;
    sourceX = 0;
  }
  if (sourceY < 0) {
    y -= sourceY;
    height += sourceY;
    sourceY = 0;
  }
  if (x < 0) {
    sourceX -= x;
    width += x;
    x = 0;
  }
  if (y < 0) {
    sourceY -= y;
    height += y;
    y = 0;
  }
  // An origin beyond the right or bottom edge makes the result negative, and the next test then
  // ends the copy.
  width = std::min({width, from.width - sourceX, dib.width - x});
  height = std::min({height, from.height - sourceY, dib.height - y});
  if (width <= 0 || height <= 0) return;

  // A 24-bit source is not converted for an 8-bit target: that pair matches neither branch and
  // copies nothing.
  int targetDepth = dib.BitCount(), sourceDepth = from.BitCount();
  if (targetDepth == sourceDepth && (targetDepth == 24 || targetDepth == 8)) {
    size_t bytesPerPixel = targetDepth / 8;
    size_t rowBytes = width * bytesPerPixel;
    // Copy rows in the order that keeps an overlapping copy within one
    // picture correct.
    bool downwards = &source != this || y <= sourceY;
    for (int i = 0; i < height; ++i) {
      // When three rows move down by 2, row 2 goes to row 4 first, before row 0 overwrites it.
      int row = downwards ? i : height - 1 - i;
      // memmove, because source and target can overlap within one row when y equals sourceY.
      std::memmove(dib.Row(y + row) + x * bytesPerPixel, from.Row(sourceY + row) + sourceX * bytesPerPixel,
                   rowBytes);
    }
  } else if (targetDepth == 24 && sourceDepth == 8) {
    for (int row = 0; row < height; ++row) {
      const uint8_t* s = from.Row(sourceY + row) + sourceX;
      uint8_t* d = dib.Row(y + row) + 3 * x;
      for (int i = 0; i < width; ++i, d += 3) {
        // s[i] can reach 255, so the palette needs the 256 entries CreateDib gives an 8-bit
        // picture.
        const RgbQuad& entry = from.palette[s[i]];
        d[0] = entry.rgbBlue;
        d[1] = entry.rgbGreen;
        d[2] = entry.rgbRed;
      }
    }
  }
}

int ImageObject::CellWidth() const {
  int count = cellCount > 0 ? cellCount : 1;
  int width = dib.width / count;
  // A picture 400 wide with 4 cells gives 100, or 50 with kTransAlpha.
  return transMode == kTransAlpha ? width / 2 : width;
}

}  // namespace qandor
