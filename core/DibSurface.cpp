/*
 * Creates, adopts and releases a picture's pixel memory and keeps size fields, header and palette
 * in step with it. CreateDib and AdoptPixels24 free the old picture before checking the size, so a
 * refusal leaves the surface empty. holdsPicture_ marks a picture, not the pixel buffer, because a
 * zero-sized picture has no pixels.
 */
#include "core/DibSurface.h"

namespace qandor {

int PaletteSizeForDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 16:
    case 24:
    case 32: return 0;
    default: return 2;
  }
}

bool PictureSizeAllowed(int64_t width, int64_t height, int bitsPerPixel) {
  // The side limits come first and keep the product below small: 32767 pixels at 32 bits make
  // 131068 bytes a row, far from overflowing 64 bits.
  if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
  if (bitsPerPixel <= 0 || bitsPerPixel > 32) return false;
  return DibStride(static_cast<uint64_t>(width), bitsPerPixel) * static_cast<uint64_t>(height) <=
         kMaxPictureBytes;
}

bool DibSurface::CreateDib(int newWidth, int newHeight, int bitsPerPixel) {
  FreeDibSurface();
  if (!PictureSizeAllowed(newWidth, newHeight, bitsPerPixel)) return false;
  width = newWidth;
  height = newHeight;
  stride = static_cast<int>(DibStride(newWidth, bitsPerPixel));
  imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(newHeight);
  paletteSize = PaletteSizeForDepth(bitsPerPixel);
  infoHeader = BitmapInfoHeader{};
  infoHeader.biWidth = newWidth;
  infoHeader.biHeight = newHeight;
  infoHeader.biBitCount = static_cast<uint16_t>(bitsPerPixel);
  infoHeader.biSizeImage = imageSize;
  palette.assign(paletteSize, RgbQuad{});
  pixels_.assign(imageSize, 0);
  holdsPicture_ = true;
  return true;
}

bool DibSurface::AdoptPixels24(int newWidth, int newHeight, std::vector<uint8_t>&& pixels) {
  FreeDibSurface();
  if (!PictureSizeAllowed(newWidth, newHeight, 24) ||
      pixels.size() != DibStride(newWidth, 24) * static_cast<uint64_t>(newHeight)) {
    // The caller's vector is still intact here; it is moved from only on success.
    return false;
  }
  // A 0 x 0 picture sets up header, palette and holdsPicture_ without allocating pixels; the real
  // size is filled in afterwards.
  if (!CreateDib(0, 0, 24)) return false;
  width = newWidth;
  height = newHeight;
  stride = static_cast<int>(DibStride(newWidth, 24));
  imageSize = static_cast<uint32_t>(pixels.size());
  infoHeader.biWidth = newWidth;
  infoHeader.biHeight = newHeight;
  infoHeader.biSizeImage = imageSize;
  pixels_ = std::move(pixels);
  return true;
}

void DibSurface::FreeDibSurface() {
  if (!holdsPicture_) return;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
  std::vector<RgbQuad>().swap(palette);
  width = height = stride = 0;
  imageSize = 0;
  paletteSize = 0;
  infoHeader = BitmapInfoHeader{};
  holdsPicture_ = false;
}

PixelView DibSurface::View() const {
  if (!holdsPicture_ || BitCount() != 24) return {};
  return PixelView{bits(), width, height, stride};
}

}  // namespace qandor
