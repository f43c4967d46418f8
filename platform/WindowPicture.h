// The picture a window shows, kept by the backends: what Present brought
// there, with what was drawn straight into the window over it (`blt`).
// `ofscpy` and the `wshot` replay event read it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace qandor {

class WindowPicture {
 public:
  // Black, width by height; a new size starts black again.
  void Resize(int width, int height);
  // Copies the rectangle `r` (inclusive, clipped) of `picture`, which must
  // have this picture's size, to the same place.
  void Take(const PixelView& picture, const Rect& r);
  // Copies the whole of `picture` with its top-left corner at (x, y), clipped.
  // Returns the rectangle that changed (right < left when none).
  Rect Draw(const PixelView& picture, int x, int y);
  PixelView View() const;

 private:
  int width_ = 0, height_ = 0, stride_ = 0;
  std::vector<uint8_t> bits_;
};

}  // namespace qandor
