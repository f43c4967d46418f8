// The pixels of a picture in device-independent-bitmap layout.
//
// Every picture the engine creates or composes is 24 bits per pixel in
// blue, green, red byte order, rows bottom-up, each row padded to a multiple
// of 4 bytes: channel c (0 blue, 1 green, 2 red) of pixel (x, y), y counted
// from the top, is at bits() + (height - 1 - y) * stride + 3 * x + c.
// Pictures decoded from palettised files are 8 bits per pixel with a
// 256-entry palette. Effects, the blender and plug-ins rely on this layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace qandor {

// The BMP file header, field by field (14 bytes in a file).
struct BitmapFileHeader {
  uint16_t bfType = 0;
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;
};

// The 40-byte bitmap information header, field by field.
struct BitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // always positive in a surface: rows are bottom-up
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct RgbQuad {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};

// Largest picture any surface may hold. Decoders reject files that claim
// more, so a hostile size can neither overflow the arithmetic nor exhaust
// memory.
inline constexpr int kMaxPictureSide = 32767;
inline constexpr uint64_t kMaxPictureBytes = 256ull << 20;

// Bytes per row of a picture: ((width * bitsPerPixel + 31) / 32) * 4.
constexpr uint64_t DibStride(uint64_t width, uint64_t bitsPerPixel) {
  return ((width * bitsPerPixel + 31) / 32) * 4;
}
// Palette entries of a depth: 2 for 1 bit, 16 for 4, 256 for 8, 0 for 16,
// 24 and 32, and 2 for any other depth.
int PaletteSizeForDepth(int bitsPerPixel);
// True when a surface of that size may be created.
bool PictureSizeAllowed(int64_t width, int64_t height, int bitsPerPixel);

class DibSurface {
 public:
  DibSurface() = default;
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;
  DibSurface(DibSurface&&) = default;
  DibSurface& operator=(DibSurface&&) = default;

  // Releases the current picture and creates a new one of the given size,
  // all pixels zero (black); palette entries of depths up to 8 bits exist
  // but are zero. False (and no picture) for a negative or too large size.
  // A size of zero is allowed: it holds a picture without pixel memory.
  bool CreateDib(int width, int height, int bitsPerPixel);
  // Takes over finished pixel memory of a 24-bit picture (stride * height
  // bytes in this layout), as CreateDib followed by a copy would, without
  // the copy. False (and no picture) when the size does not match.
  bool AdoptPixels24(int width, int height, std::vector<uint8_t>&& pixels);
  // Releases the picture, if any.
  void FreeDibSurface();

  // The object holds a picture (the test every caller uses).
  bool HoldsPicture() const { return holdsPicture_; }

  // Pixel memory, bottom-up rows of `stride` bytes; null when there is none.
  uint8_t* bits() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const uint8_t* bits() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  // Row y counted from the top of the picture (0 <= y < height).
  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(height - 1 - y) * stride; }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(height - 1 - y) * stride; }
  int BitCount() const { return infoHeader.biBitCount; }

  // A read-only view of a 24-bit picture; empty for other depths.
  PixelView View() const;

  BitmapFileHeader fileHeader;  // filled when the picture came from a BMP file
  BitmapInfoHeader infoHeader;
  std::vector<RgbQuad> palette;  // paletteSize entries
  int width = 0;
  int height = 0;
  int stride = 0;
  uint32_t imageSize = 0;  // stride * height
  int paletteSize = 0;

 private:
  std::vector<uint8_t> pixels_;
  bool holdsPicture_ = false;
};

}  // namespace qandor
