// A fixture for the screen: a small screen, a platform that keeps what was
// presented as the window's contents, and helpers to make tiny pictures.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "app/WiredInterpreter.h"
#include "core/GraphicsState.h"
#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "tests/unit/script/ScriptFixture.h"

namespace qandor::test {

// Bytes come back in memory order: blue, green, red. `y` counts from the top and Row does the
// flipping. The step of 3 bytes holds for 24-bit pictures only, and the position must lie inside
// the picture.
inline Bgr PixelOf(const ImageObject& image, int x, int y) {
  const uint8_t* p = image.dib.Row(y) + 3 * x;
  return Bgr{p[0], p[1], p[2]};
}
// Puts 0xRRGGBB into the same order as PixelOf, so the two can be compared: 0x102030 becomes 30,
// 20, 10 in hex.
inline Bgr FromRgb(uint32_t rgb) {
  return Bgr{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
}

// A 24-bit picture whose pixels come from `colour(x, y)` (0xRRGGBB).
inline void Paint(ImageObject& image, int width, int height,
                  const std::function<uint32_t(int, int)>& colour) {
  image.CreateSurface(width, height);
  // `colour` is called from the top row down and from left to right, an order that callers with a
  // running random generator depend on.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Bgr c = FromRgb(colour(x, y));
      std::memcpy(image.dib.Row(y) + 3 * x, c.data(), 3);
    }
}

class GraphicsTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 64, kHeight = 48;
  WindowPlatform platform;
  WiredInterpreter in{platform};

  GraphicsTest() {
    in.shell.screenWidth = kWidth;
    in.shell.screenHeight = kHeight;
    // The surfaces and the window must have the same size, or comparing them over the whole screen
    // would read outside one of them.
    CreateScreenSurfaces(in.graphics, kWidth, kHeight);
    platform.Resize(kWidth, kHeight);
  }

  // True when the window shows exactly `image` in the rectangle.
  ::testing::AssertionResult WindowShows(const ImageObject& image, const Rect& r) {
    // Stops at the first difference and names its position. The edges are inclusive.
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (platform.At(x, y) != PixelOf(image, x, y))
          return ::testing::AssertionFailure() << "window differs at " << x << "," << y;
    return ::testing::AssertionSuccess();
  }
  static ::testing::AssertionResult SamePixels(const ImageObject& a, const ImageObject& b, const Rect& r) {
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (PixelOf(a, x, y) != PixelOf(b, x, y))
          return ::testing::AssertionFailure() << "pictures differ at " << x << "," << y;
    return ::testing::AssertionSuccess();
  }
};

}  // namespace qandor::test
