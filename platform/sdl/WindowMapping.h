// Pure geometry of the SDL window: how the game screen is scaled into the
// window (aspect preserved, letterboxed) and how pointer positions map between
// window and game coordinates. No SDL here, so it is tested without a display.
#pragma once

#include <optional>

#include "platform/Platform.h"

namespace qandor {

// The part of the window that shows the game screen, in window pixels.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

// Room a window frame and the desktop's panels are assumed to take beyond the
// usable desktop area reported by the system.
inline constexpr int kWindowFrameAllowance = 48;

// The largest integer factor at which a screen of screenW x screenH, plus the
// frame allowance, fits the usable desktop; at least 1.
int ChooseIntegerScale(int desktopW, int desktopH, int screenW, int screenH);

// The largest rectangle of the screen's aspect ratio inside a window of
// windowW x windowH, centred (the rest is the black letterbox). A window that
// is an exact multiple of the screen gets that multiple.
Viewport FitViewport(int windowW, int windowH, int screenW, int screenH);

// True when the viewport is an integer multiple of the screen size (so nearest
// neighbour scaling keeps pixels sharp).
bool IsIntegerScaled(const Viewport& view, int screenW, int screenH);

// Window position -> game position, unclamped (outside the viewport gives
// positions outside 0..screen-1, as a client position outside the client area
// would).
Point WindowToGame(int windowX, int windowY, const Viewport& view, int screenW, int screenH);
// The same, but only for positions on the game screen.
std::optional<Point> WindowToGameInside(int windowX, int windowY, const Viewport& view, int screenW,
                                        int screenH);
// Game position -> window position (the centre of the game pixel).
Point GameToWindow(int gameX, int gameY, const Viewport& view, int screenW, int screenH);
Point ClampToScreen(Point p, int screenW, int screenH);

// Copies the rectangle (x, y, w, h) of a bottom-up blue-green-red picture
// into top-down 0xFFRRGGBB pixels, `dstPitch` bytes a row (the window
// texture's layout). The rectangle must lie inside the picture.
void CopyToArgb(const PixelView& picture, int x, int y, int w, int h, uint32_t* dst, int dstPitch);

// Strictly inside the screen area: where a custom cursor is shown.
inline bool StrictlyInsideScreen(Point p, int screenW, int screenH) {
  return p.x > 0 && p.x < screenW && p.y > 0 && p.y < screenH;
}

}  // namespace qandor

namespace qandor {

// Copies the rectangle (x, y, w, h) of 32-bit pixels `src` (`srcPitch`
// bytes a row) enlarged `factor` times, each pixel a factor x factor block,
// to `dst` (the top-left of the enlarged rectangle, `dstPitch` bytes a row).
void ScaleUpNearest(const uint32_t* src, int srcPitch, int x, int y, int w, int h, int factor, uint32_t* dst,
                    int dstPitch);

}  // namespace qandor
