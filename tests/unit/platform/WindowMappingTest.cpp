// The window's scale, letterbox and coordinate mapping, and the copy into the window's texture.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/WindowMapping.h"

namespace qandor {
namespace {

// Checks the arithmetic that places the game's screen in a window, then the copy of its picture
// into ARGB pixels. ChooseIntegerScale picks a whole factor for a desktop, and FitViewport gives
// the picture's place in a window of any size. That viewport is what WindowToGame and GameToWindow
// work from, so the expected points follow from its offset and width. All of these are plain
// functions without shared state, so the cases can run in any order.
TEST(ChooseIntegerScale, LargestFactorThatFitsTheDesktop) {
  struct Case {
    int desktopW, desktopH, screenW, screenH, expected;
  };
  // A picture as high as the desktop is refused: 800 x 600 at 2x needs all 1200 lines, so the
  // answer is 1. For 320 x 240 on 1080 lines, 4x is 960 high and 5x would be 1200, so it is 4.
  const Case cases[] = {
      {1920, 1080, 640, 480, 2},  // 3x would be 1440 high
      {2560, 1440, 640, 480, 2},  // 3x is 1440 high, no room for the frame
      {3840, 2160, 640, 480, 4}, {1024, 768, 640, 480, 1},
      {800, 600, 640, 480, 1},  // too small for 1x: still 1
      {1920, 1080, 320, 240, 4}, {1920, 1200, 800, 600, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseIntegerScale(c.desktopW, c.desktopH, c.screenW, c.screenH), c.expected)
        << c.desktopW << "x" << c.desktopH << " for " << c.screenW << "x" << c.screenH;
  }
}

TEST(FitViewport, KeepsTheAspectAndCentresWithBars) {
  struct Case {
    int windowW, windowH;
    Viewport expected;
  };
  // The smaller of the two ratios sets the scale, and the rest is halved, rounding down. For 1920
  // x 1080 that is 2.25, a width of 1440 and (1920 - 1440) / 2 = 240. For 641 the spare pixel
  // halves to 0.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
      {640, 800, {0, 160, 640, 480}},      // bars top and bottom
      {641, 480, {0, 0, 640, 480}},        // one spare column stays black
  };
  for (const Case& c : cases) {
    Viewport v = FitViewport(c.windowW, c.windowH, 640, 480);
    EXPECT_EQ(v.x, c.expected.x) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(v.y, c.expected.y) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(v.width, c.expected.width) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(v.height, c.expected.height) << c.windowW << "x" << c.windowH;
  }
  // A window without any size must give an empty viewport rather than a division by zero or a
  // negative size.
  Viewport empty = FitViewport(0, 0, 640, 480);
  EXPECT_EQ(empty.width, 0);
}

TEST(FitViewport, IntegerScaleIsRecognised) {
  EXPECT_TRUE(IsIntegerScaled(FitViewport(1280, 960, 640, 480), 640, 480));
  // The viewport's size counts, not the window's: 1300 x 960 still shows the picture at 1280 x
  // 960, which is exactly 2x, with bars of 10.
  EXPECT_TRUE(IsIntegerScaled(FitViewport(1300, 960, 640, 480), 640, 480));
  EXPECT_FALSE(IsIntegerScaled(FitViewport(1920, 1080, 640, 480), 640, 480));
}

TEST(WindowToGame, RemovesScaleAndLetterbox) {
  Viewport v = FitViewport(1920, 1080, 640, 480);  // 2.25x at x = 240
  struct Case {
    int wx, wy, gx, gy;
  };
  // Positions round towards minus infinity. At 239 the result is -1 / 2.25 = -0.44, which must
  // become -1; cutting it to 0 would put the bar on the screen's first column. At 0 it is -240 /
  // 2.25 = -106.7, so -107.
  const Case cases[] = {
      {240, 0, 0, 0},
      {240 + 1439, 1079, 639, 479},
      {240 + 720, 540, 320, 240},
      {239, 0, -1, 0},  // left bar: just outside the screen
      {0, 0, -107, 0},
      {1919, 0, 746, 0},  // right bar
  };
  for (const Case& c : cases) {
    Point p = WindowToGame(c.wx, c.wy, v, 640, 480);
    EXPECT_EQ(p.x, c.gx) << c.wx << "," << c.wy;
    EXPECT_EQ(p.y, c.gy) << c.wx << "," << c.wy;
  }
  // 239 and 1680 are the first columns outside the picture on either side; WindowToGameInside
  // gives no point there instead of one off the screen.
  EXPECT_FALSE(WindowToGameInside(239, 500, v, 640, 480).has_value());
  EXPECT_FALSE(WindowToGameInside(240 + 1440, 500, v, 640, 480).has_value());
  ASSERT_TRUE(WindowToGameInside(240, 1079, v, 640, 480).has_value());
  EXPECT_EQ(WindowToGameInside(240, 1079, v, 640, 480)->y, 479);
}

TEST(GameToWindow, MapsBackToTheSameGamePixel) {
  for (Viewport v : {FitViewport(640, 480, 640, 480), FitViewport(1920, 1080, 640, 480),
                     FitViewport(700, 900, 640, 480), FitViewport(1280, 960, 640, 480)}) {
    for (Point g : {Point{0, 0}, Point{639, 479}, Point{123, 456}, Point{320, 1}}) {
      // The window position has to be rounded up for the way back to work. At 2.25, game x 123
      // starts at 276.75 within the picture: 276 would map back to 122, 277 gives 123. The
      // viewports are all at least as large as the screen, so every game pixel has a window pixel.
      Point w = GameToWindow(g.x, g.y, v, 640, 480);
      Point back = WindowToGame(w.x, w.y, v, 640, 480);
      EXPECT_EQ(back.x, g.x) << v.width << "x" << v.height;
      EXPECT_EQ(back.y, g.y) << v.width << "x" << v.height;
    }
  }
}

// The test is 0 < x < width and the same for y, so it is not symmetrical: column 639 is inside,
// column 0 is not.
TEST(StrictlyInsideScreen, ExcludesTheEdges) {
  EXPECT_TRUE(StrictlyInsideScreen({1, 1}, 640, 480));
  EXPECT_TRUE(StrictlyInsideScreen({639, 479}, 640, 480));
  EXPECT_FALSE(StrictlyInsideScreen({0, 100}, 640, 480));
  EXPECT_FALSE(StrictlyInsideScreen({100, 0}, 640, 480));
  EXPECT_FALSE(StrictlyInsideScreen({640, 100}, 640, 480));
  EXPECT_FALSE(StrictlyInsideScreen({-5, 100}, 640, 480));
}

}  // namespace
}  // namespace qandor

namespace qandor {
namespace {

TEST(CopyToArgb, FlipsRowsAndReordersChannels) {
  // 3 x 2 picture, stride padded to 12 bytes; bottom row stored first.
  std::vector<uint8_t> bits(12 * 2, 0xEE);
  auto set = [&](int x, int yFromTop, uint8_t b, uint8_t g, uint8_t r) {
    // Row 0 from the top is the last one in memory, so the pixel at 2, 0 starts at byte 12 + 6 =
    // 18.
    uint8_t* p = &bits[(1 - yFromTop) * 12 + x * 3];
    p[0] = b, p[1] = g, p[2] = r;
  };
  set(0, 0, 1, 2, 3);
  set(2, 0, 4, 5, 6);
  set(1, 1, 7, 8, 9);
  set(2, 1, 10, 11, 12);
  PixelView view{bits.data(), 3, 2, 12};
  uint32_t out[2 * 4] = {};  // a wider destination row: pitch 16 bytes
  // Copies columns 1 and 2 of both rows to the start of the output, not to their old place: the
  // pixel at 2, 0 lands in out[1], and the second row begins at out[4], 16 bytes on. Bytes 4, 5, 6
  // in blue, green, red order become 0xFF060504 with full alpha.
  CopyToArgb(view, 1, 0, 2, 2, out, 16);
  EXPECT_EQ(out[1], 0xFF060504u);  // (2, 0)
  EXPECT_EQ(out[4], 0xFF090807u);  // (1, 1)
  EXPECT_EQ(out[5], 0xFF0C0B0Au);  // (2, 1)
  EXPECT_EQ(out[2], 0u);           // beyond the rectangle: untouched
}

}  // namespace
}  // namespace qandor
