/*
 * Decodes a PNG held in memory through libpng's simplified API. DecodePng reads the header first,
 * settles from it whether colour and mask pairs are made, checks the source and output sizes
 * before the pixel buffer is allocated, and then has one of two copy helpers spread the pixels
 * over the rows. The old picture is released at the start and the new one created after the pixels
 * were read, so a failed read leaves none.
 */
#include "graphics/decoders/PngDecoder.h"

#include <png.h>

#include <memory>
#include <vector>

namespace qandor {
namespace {

// Colour of each pixel; alpha dropped.
void CopyColour(const std::vector<uint8_t>& bgra, int width, int height, DibSurface& out) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = bgra.data() + static_cast<size_t>(y) * width * 4;
    uint8_t* d = out.Row(y);
    for (int x = 0; x < width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
  }
}

// Cell k of width cw (source columns k*cw ..) goes to columns 2*cw*k (colour)
// and 2*cw*k + cw (mask = 255 - alpha in all three channels).
void CopyColourAndMask(const std::vector<uint8_t>& bgra, int width, int height, int cells, DibSurface& out) {
  int cellWidth = width / cells;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bgra.data() + static_cast<size_t>(y) * width * 4;
    uint8_t* d = out.Row(y);
    for (int k = 0; k < cells; ++k) {
      const uint8_t* s = row + static_cast<size_t>(k) * cellWidth * 4;
      uint8_t* colour = d + static_cast<size_t>(2 * cellWidth * k) * 3;
      uint8_t* mask = colour + static_cast<size_t>(cellWidth) * 3;
      for (int x = 0; x < cellWidth; ++x, s += 4, colour += 3, mask += 3) {
        colour[0] = s[0], colour[1] = s[1], colour[2] = s[2];
        mask[0] = mask[1] = mask[2] = static_cast<uint8_t>(255 - s[3]);
      }
    }
  }
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, int alphaCells, DibSurface& out, bool* madeAlphaPairs) {
  out.FreeDibSurface();
  if (madeAlphaPairs) *madeAlphaPairs = false;
  if (!data || size < 8) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // Frees libpng's state on every way out.
  std::unique_ptr<png_image, void (*)(png_image*)> guard(&image, png_image_free);
  bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  bool pairs = alphaCells > 0 && hasAlpha;
  int cells = pairs ? alphaCells : 1;
  // More cells than columns, such as 4 cells in a width of 3, would give cells of width 0, so the
  // plain colour layout is used.
  if (pairs && width / cells == 0) pairs = false, cells = 1;
  // Columns left over by the division are dropped: width 10 with 3 cells gives cells of 3 and 18
  // output columns.
  int outWidth = pairs ? 2 * (width / cells) * cells : width;
  if (!PictureSizeAllowed(width, height, 32) || !PictureSizeAllowed(outWidth, height, 24)) return false;

  // Set after hasAlpha was taken from the file's own format, and before PNG_IMAGE_SIZE, which
  // depends on it.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) return false;
  if (!out.CreateDib(outWidth, height, 24)) return false;
  if (pairs) {
    CopyColourAndMask(bgra, width, height, cells, out);
  } else {
    CopyColour(bgra, width, height, out);
  }
  if (madeAlphaPairs) *madeAlphaPairs = pairs;
  return true;
}

}  // namespace qandor
