/*
 * Holds a picture of 3 bytes a pixel with the bottom row first, so row y from the top lies at
 * height_ - 1 - y in memory. Resize sets the layout the other methods rely on; Take and Draw clip
 * to it and copy row by row. View points into bits_ without copying, so a Resize to another size
 * makes an earlier view stale.
 */
#include "platform/WindowPicture.h"

#include <algorithm>
#include <cstring>

namespace qandor {

void WindowPicture::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
  stride_ = (width_ * 3 + 3) & ~3;
  bits_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0);
}

void WindowPicture::Take(const PixelView& picture, const Rect& r) {
  if (!picture.bits || picture.width != width_ || picture.height != height_) return;
  const int left = std::max(r.left, 0), right = std::min(r.right, width_ - 1);
  const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_ - 1);
  if (left > right || top > bottom) return;
  const size_t bytes = static_cast<size_t>(right - left + 1) * 3;
  for (int y = top; y <= bottom; ++y) {
    // Equal heights give one row index for both pictures, but their strides may differ.
    const size_t row = static_cast<size_t>(height_ - 1 - y);
    std::memcpy(bits_.data() + row * stride_ + left * 3, picture.bits + row * picture.stride + left * 3,
                bytes);
  }
}

Rect WindowPicture::Draw(const PixelView& picture, int x, int y) {
  Rect changed;
  if (!picture.bits || picture.width <= 0 || picture.height <= 0) return changed;
  // In 64 bits, x plus the picture's width cannot overflow.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + picture.width - 1, width_ - 1);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + picture.height - 1, height_ - 1);
  if (left > right || top > bottom) return changed;
  const size_t bytes = static_cast<size_t>(right - left + 1) * 3;
  for (int64_t ty = top; ty <= bottom; ++ty) {
    // With y = -3 and a picture height of 10, target row 0 takes the picture's fourth row from the
    // top, stored at index 6.
    const size_t sourceRow = static_cast<size_t>(picture.height - 1 - (ty - y));
    const size_t targetRow = static_cast<size_t>(height_ - 1 - ty);
    std::memcpy(bits_.data() + targetRow * stride_ + left * 3,
                picture.bits + sourceRow * picture.stride + (left - x) * 3, bytes);
  }
  return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
              static_cast<int>(bottom)};
}

PixelView WindowPicture::View() const {
  if (bits_.empty()) return {};
  return PixelView{bits_.data(), width_, height_, stride_};
}

}  // namespace qandor
