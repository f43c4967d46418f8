/*
 * Scales the game screen into a window, maps pointer positions both ways, and converts and
 * enlarges pixel rectangles. FitViewport's result feeds the pointer mappings, so it has to be
 * fitted again when the window or screen size changes. CopyToArgb produces top-down 32-bit pixels,
 * the kind ScaleUpNearest enlarges. No state is kept between calls, and the two pixel copies leave
 * bounds to the caller.
 */
#include "platform/sdl/WindowMapping.h"

#include <algorithm>
#include <cstring>

namespace qandor {

int ChooseIntegerScale(int desktopW, int desktopH, int screenW, int screenH) {
  if (screenW <= 0 || screenH <= 0) return 1;
  int byWidth = desktopW / screenW;
  // The allowance comes off the height only. A 1920x1080 desktop with a 640x480 screen gives 3 by
  // width but 1032 / 480 = 2 by height, so 2.
  int byHeight = (desktopH - kWindowFrameAllowance) / screenH;
  return std::max(1, std::min(byWidth, byHeight));
}

Viewport FitViewport(int windowW, int windowH, int screenW, int screenH) {
  if (windowW <= 0 || windowH <= 0 || screenW <= 0 || screenH <= 0) return {};
  // Compare windowW / windowH with screenW / screenH in integers.
  long long wide = static_cast<long long>(windowW) * screenH;
  long long tall = static_cast<long long>(windowH) * screenW;
  Viewport view;
  // For a 1000x600 window and a 640x480 screen, 480000 >= 384000: the height stays 600, the width
  // becomes 800 and x is 100.
  if (wide >= tall) {  // window wider than the screen: bars left and right
    view.height = windowH;
    view.width = static_cast<int>(static_cast<long long>(windowH) * screenW / screenH);
  } else {  // bars top and bottom
    view.width = windowW;
    view.height = static_cast<int>(static_cast<long long>(windowW) * screenH / screenW);
  }
  // In a very narrow window the division can round a side to 0; a 1x100 window with a 640x480
  // screen would get height 0.
  view.width = std::max(1, view.width);
  view.height = std::max(1, view.height);
  view.x = (windowW - view.width) / 2;
  view.y = (windowH - view.height) / 2;
  return view;
}

bool IsIntegerScaled(const Viewport& view, int screenW, int screenH) {
  if (screenW <= 0 || screenH <= 0 || view.width % screenW != 0) return false;
  int factor = view.width / screenW;
  // A zero width passes the remainder test above, so factor >= 1 is what rejects an empty
  // viewport.
  return factor >= 1 && view.height == factor * screenH;
}

// The game pixel under the centre of a window pixel.
static int ScaleDown(int windowPos, int origin, int viewSize, int screenSize) {
  if (viewSize <= 0) return 0;
  long long offset = static_cast<long long>(windowPos) - origin;
  // The pixel's centre is offset + 1/2; doubling both sides of the fraction keeps it in integers.
  long long scaled = (2 * offset + 1) * screenSize;
  long long divisor = 2LL * viewSize;
  // Floor division, so positions left of or above the viewport go negative.
  long long q = scaled / divisor;
  // Division truncates toward zero, so at double scale offset -1 would give 0 and look like the
  // first game pixel; this makes it -1.
  if (scaled % divisor != 0 && scaled < 0) --q;
  return static_cast<int>(q);
}

Point WindowToGame(int windowX, int windowY, const Viewport& view, int screenW, int screenH) {
  return {ScaleDown(windowX, view.x, view.width, screenW), ScaleDown(windowY, view.y, view.height, screenH)};
}

std::optional<Point> WindowToGameInside(int windowX, int windowY, const Viewport& view, int screenW,
                                        int screenH) {
  if (windowX < view.x || windowY < view.y || windowX >= view.x + view.width ||
      windowY >= view.y + view.height) {
    return std::nullopt;
  }
  return ClampToScreen(WindowToGame(windowX, windowY, view, screenW, screenH), screenW, screenH);
}

Point GameToWindow(int gameX, int gameY, const Viewport& view, int screenW, int screenH) {
  if (screenW <= 0 || screenH <= 0) return {view.x, view.y};
  // Centre of the game pixel, so mapping back gives the same game pixel.
  long long x = (2LL * gameX + 1) * view.width / (2LL * screenW);
  long long y = (2LL * gameY + 1) * view.height / (2LL * screenH);
  return {view.x + static_cast<int>(x), view.y + static_cast<int>(y)};
}

Point ClampToScreen(Point p, int screenW, int screenH) {
  // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
  // its bounds are reversed.
  return {std::clamp(p.x, 0, std::max(0, screenW - 1)), std::clamp(p.y, 0, std::max(0, screenH - 1))};
}

void CopyToArgb(const PixelView& picture, int x, int y, int w, int h, uint32_t* dst, int dstPitch) {
  for (int row = 0; row < h; ++row) {
    // Rows are stored bottom first: in a picture 480 high, row 0 is read from stored row 479.
    const uint8_t* src = picture.bits + static_cast<size_t>(picture.height - 1 - (y + row)) * picture.stride +
                         static_cast<size_t>(x) * 3;
    auto* out =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<size_t>(row) * dstPitch);
    for (int col = 0; col < w; ++col, src += 3) {
      out[col] = 0xFF000000u | (uint32_t{src[2]} << 16) | (uint32_t{src[1]} << 8) | src[0];
    }
  }
}

}  // namespace qandor

namespace qandor {

void ScaleUpNearest(const uint32_t* src, int srcPitch, int x, int y, int w, int h, int factor, uint32_t* dst,
                    int dstPitch) {
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(factor) * 4;
  auto* out = reinterpret_cast<uint8_t*>(dst);
  const auto* in = reinterpret_cast<const uint8_t*>(src);
  for (int row = 0; row < h; ++row) {
    // The pitch counts bytes but x counts pixels, so x is added after the cast.
    const auto* from = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(y + row) * srcPitch) + x;
    uint8_t* firstLine = out + static_cast<size_t>(row) * factor * dstPitch;
    auto* to = reinterpret_cast<uint32_t*>(firstLine);
    for (int i = 0; i < w; ++i)
      for (int k = 0; k < factor; ++k) *to++ = from[i];
    // The finished first line is duplicated factor - 1 times. Only rowBytes are copied, so the
    // rest of each destination row stays untouched.
    for (int k = 1; k < factor; ++k)
      std::memcpy(firstLine + static_cast<size_t>(k) * dstPitch, firstLine, rowBytes);
  }
}

}  // namespace qandor
