// Transition effects: every effect ends on the composed picture, takes the
// time its frames add up to, and follows the skip and speed rules.
#include <gtest/gtest.h>

#include <random>

#include "graphics/Composition.h"
#include "graphics/EffectFrames.h"
#include "graphics/Effects.h"
#include "tests/unit/graphics/PictureScriptFixture.h"

namespace qandor::test {
namespace {

// Runs transition effects from an old picture on the display surface to a new one on the compose
// surface, and checks the pixels, the window and the time taken on the platform's clock. An effect
// uses up its starting state, because the display usually ends equal to the composed picture, so
// tests that try several effects mostly build a new fixture object for each one. That is why the
// class has public members and an empty TestBody: without the override it would be abstract and
// could not be a local variable. The EffectFrames tests at the end call single frame functions on
// tiny pictures, without an interpreter.
class EffectsTest : public PictureScriptTest {
 public:
 public:
  // One generator paints both pictures, so they hold different noise and a pixel tells which
  // picture it came from. The old picture is presented so that the window starts out showing it,
  // and the record of presented areas is then cleared so that tests see only what the effect
  // presents.
  EffectsTest() {
    std::mt19937 rng(9);
    Paint(in.graphics.displaySurface, kWidth, kHeight, [&](int, int) { return rng() & 0xFFFFFF; });
    Paint(in.graphics.composeSurface, kWidth, kHeight, [&](int, int) { return rng() & 0xFFFFFF; });
    platform.Present(in.graphics.displaySurface.dib.View(), Rect{0, 0, kWidth - 1, kHeight - 1});
    platform.presented.clear();
    // The grey levels are 30x + y, from 0 at the top left to 7 x 30 + 7 = 217 at the bottom right,
    // and no two of the 64 pixels share a level.
    WritePicture("mask.bmp", 8, 8,
                 [](int x, int y) { return 0x010101u * static_cast<uint32_t>(x * 30 + y); });
  }
  uint32_t Timed(int effect, int duration, const Rect* rect = nullptr) {
    const uint32_t start = platform.now;
    RunEffect(in, effect, duration, "mask.bmp", rect);
    return platform.now - start;
  }
  const Rect whole{0, 0, kWidth - 1, kHeight - 1};

 public:
  // The display surface, the window and the dirty rectangle are checked apart: an effect could
  // copy the picture without presenting it, or leave an area marked for a redraw that is no longer
  // needed.
  void RunEffect_(int effect) {
    RunEffect(in, effect, 200, "mask.bmp");
    EXPECT_TRUE(SamePixels(in.graphics.displaySurface, in.graphics.composeSurface, whole))
        << "effect " << effect;
    EXPECT_TRUE(WindowShows(in.graphics.composeSurface, whole)) << "effect " << effect;
    EXPECT_TRUE(in.graphics.screen.dirtyRect.Empty()) << "effect " << effect;
  }
  void TestBody() override {}
};

TEST_F(EffectsTest, EveryEffectEndsOnTheComposedPicture) {
  // Effect 16 is left out of this list; its time is checked in the next test.
  for (int effect : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18}) {
    EffectsTest fresh;  // old and new pictures again
    fresh.RunEffect_(effect);
  }
}

TEST_F(EffectsTest, FramesTakeTheirShareOfTheDuration) {
  // Equal bounds demand an exact time. Effect 2 with 160 ms gives 16 x 10 + 30 = 190. Effect 5
  // with 0 ms still takes 1 ms a frame, so 16 + 30. Effect 6 with 4800 ms has frames of 480 / 48 =
  // 10 ms, so 5 x 10 + 30 = 80. Effect 17 with 100 ms gives 6 x 10 + 30 = 90.
  struct Case {
    int effect, duration;
    uint32_t minMs, maxMs;
  };
  // Blinds: 16 frames of d/16 and the blank; curtains on a 64-pixel screen:
  // (64 x 1170 / 640 - 1) / 24 + 1 = 5 frames of (64 x d / 640) / 48; mosaics
  // 6 frames of d/10; effect 1 none.
  const Case cases[] = {{1, 1000, 0, 0},     {2, 160, 190, 190},   {5, 0, 16 + 30, 16 + 30},
                        {6, 4800, 80, 80},   {16, 1000, 630, 630}, {17, 100, 90, 90},
                        {10, 512, 400, 560}, {15, 512, 400, 560},  {18, 1024, 800, 1100}};
  for (const Case& c : cases) {
    EffectsTest fresh;
    const uint32_t took = fresh.Timed(c.effect, c.duration);
    EXPECT_GE(took, c.minMs) << "effect " << c.effect;
    EXPECT_LE(took, c.maxMs) << "effect " << c.effect;
  }
}

TEST_F(EffectsTest, SkipAndSpeedSettingsShortenEffects) {
  struct Case {
    int skipMode, effectCut, speed;
    uint32_t ms;  // blinds of 1600 ms
  };
  // Skip mode alone brings the 1600 ms down to 200, and 200 / 16 truncates to 12 ms a frame: 16 x
  // 12 + 30 = 222. The cut setting removes the effect only together with skip mode; alone it
  // changes nothing, as the last case shows. Speed 1 halves the duration and speed 2 drops it.
  const Case cases[] = {{0, 0, 0, 1600 + 30}, {1, 0, 0, 16 * (200 / 16) + 30},
                        {1, 1, 0, 0},         {0, 0, 1, 800 + 30},
                        {0, 0, 2, 0},         {0, 1, 0, 1600 + 30}};
  for (const Case& c : cases) {
    EffectsTest fresh;
    fresh.in.text.skipMode = c.skipMode;
    fresh.in.graphics.effects.effectCut = c.effectCut;
    fresh.in.graphics.effects.effectSpeed = c.speed;
    EXPECT_EQ(fresh.Timed(2, 1600), c.ms) << c.skipMode << c.effectCut << c.speed;
    // Even an effect that takes no time must leave the new picture in the window.
    EXPECT_TRUE(fresh.WindowShows(fresh.in.graphics.composeSurface, fresh.whole));
  }
}

TEST_F(EffectsTest, AConfirmedQuitCutsEffectsShortButStillShowsThePicture) {
  in.shell.quitRequested = 1;
  for (int effect : {2, 6, 10, 12, 15, 18}) {
    // Uncut, the blinds of effect 2 would wait 100000 / 16 = 6250 ms for each frame, so a limit of
    // 40 ms means that not even one full frame wait is served.
    EXPECT_LE(Timed(effect, 100000), 40u) << effect;
    EXPECT_TRUE(WindowShows(in.graphics.composeSurface, whole)) << effect;
  }
}

TEST_F(EffectsTest, MosaicOutLeavesTheScreenPixelatedUntilTheNextRefresh) {
  const ImageObject& display = in.graphics.displaySurface;
  // Read before the effect runs, since the effect overwrites the display surface. Rows are stored
  // bottom-up, so the bottom left pixel comes first in memory.
  Bgr blockColour = PixelOf(display, 0, kHeight - 1);  // first pixel in memory
  RunEffect(in, kEffectMosaicOut, 100, "");
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(PixelOf(display, x, y), blockColour);
  EXPECT_TRUE(WindowShows(display, whole));
  // The dirty rectangle has to span the whole screen, up to 63 and 47, so that the next refresh
  // replaces the blocks with the real picture.
  const Rect dirty = DirtyRectOf(in);
  EXPECT_EQ(dirty.right, kWidth - 1);
  EXPECT_EQ(dirty.bottom, kHeight - 1);
}

TEST_F(EffectsTest, HoldShowsTheOldPictureAndLeavesTheNewOneForLater) {
  ImageObject old;
  old.CreateSurface(kWidth, kHeight);
  CopyRect(old, in.graphics.displaySurface, whole);
  const uint32_t took = Timed(kEffectHold, 0);
  // The duration passed is 0, yet the effect takes at least 10 ms for each of the 48 rows, 480 ms
  // in all.
  EXPECT_GE(took, 10u * kHeight);
  EXPECT_TRUE(SamePixels(in.graphics.displaySurface, old, whole));
  // The area stays marked as dirty, which is how the new picture still reaches the screen later.
  EXPECT_FALSE(in.graphics.screen.dirtyRect.Empty());
}

TEST_F(EffectsTest, EffectNoneChangesNothingAndUndefinedOrInvalidEffectsAreErrors) {
  ImageObject old;
  old.CreateSurface(kWidth, kHeight);
  CopyRect(old, in.graphics.displaySurface, whole);
  RunEffect(in, kEffectNone, 100, "");
  EXPECT_TRUE(SamePixels(in.graphics.displaySurface, old, whole));
  // The constructor cleared this list, so an entry here could only come from the effect.
  EXPECT_TRUE(platform.presented.empty());
  try {
    RunEffect(in, -1, 0, "");
    // Reached only when no error was thrown; without it a silently accepted number would pass the
    // test.
    ADD_FAILURE();
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "未定義のエフェクトを使いました");
  }
  try {
    RunEffect(in, 50, 0, "");
    ADD_FAILURE();
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "不正なエフェクト番号です。EFFECT命令をチェックしてください。");
  }
}

TEST_F(EffectsTest, OnlyTheRectangleChanges) {
  ImageObject old;
  old.CreateSurface(kWidth, kHeight);
  CopyRect(old, in.graphics.displaySurface, whole);
  // Both edges belong to the rectangle: columns 10 to 30 are 21 pixels and rows 5 to 20 are 16.
  const Rect r{10, 5, 30, 20};
  RunEffect(in, 2, 32, "", &r);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
      ASSERT_EQ(PixelOf(in.graphics.displaySurface, x, y),
                PixelOf(inside ? in.graphics.composeSurface : old, x, y));
    }
}

// The first frame of each curtain on the 64 x 48 screen: lines n - 23j with
// n = 0 forwards, and n = (64 x 1170 / 640) - 1 = 116 or (48 x 1010 / 480) - 1
// = 100 backwards.
TEST_F(EffectsTest, CurtainsStartFromTheirFirstLine) {
  struct Case {
    int effect;
    std::vector<int> lines;
  };
  const Case cases[] = {{6, {0}}, {7, {1, 24, 47}}, {8, {0}}, {9, {8, 31}}};
  for (const Case& c : cases) {
    EffectsTest fresh;
    // Must be set before the effect runs, or the first frame is not kept.
    fresh.platform.keepFrames = true;
    RunEffect(fresh.in, c.effect, 0, "");
    ASSERT_FALSE(fresh.platform.frames.empty());
    const std::vector<Bgr>& first = fresh.platform.frames.front();
    const bool columns = c.effect <= 7;
    std::vector<int> shown;
    for (int line = 0; line < (columns ? kWidth : kHeight); ++line) {
      const int x = columns ? line : 0, y = columns ? 0 : line;
      // One pixel stands for its whole line, which works because the old and new noise differ
      // there. The kept frame is indexed row by row from the top, kWidth pixels to a row.
      if (first[static_cast<size_t>(y) * kWidth + x] == PixelOf(fresh.in.graphics.composeSurface, x, y))
        shown.push_back(line);
    }
    EXPECT_EQ(shown, c.lines) << "effect " << c.effect;
  }
}

// Durations far beyond the screen-scaled range neither overflow nor hang:
// a confirmed quit still cuts them short.
TEST_F(EffectsTest, HugeDurationsKeepTheirFrameTimesPositive) {
  for (int effect : {6, 8, 11, 13}) {
    EffectsTest fresh;
    // For effect 6 the product 64 x 2000000000 does not fit in 32 bits. Worked out in full it
    // gives 200000000 / 48 = 4166666 ms a frame, so five frames pass the limit below with ease,
    // while a wrapped negative time would not.
    const uint32_t took = fresh.Timed(effect, 2000000000);
    EXPECT_GT(took, 1000000u) << effect;
  }
}

TEST(EffectFrames, AnAllBlackMaskWipesEverythingInTheFirstFrame) {
  ImageObject display, next, mask;
  Paint(display, 8, 4, [](int, int) { return 0x111111u; });
  Paint(next, 8, 4, [](int x, int) { return 0x000100u * x; });
  Paint(mask, 3, 3, [](int, int) { return 0u; });
  TiledMask tiled = TileMask(mask, Rect{0, 0, 7, 3});
  // Mask value 0 lies below level 1, so one call at the lowest level already takes each pixel from
  // the next picture.
  MaskWipeFrame(display, next, tiled, 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelOf(display, x, 2), PixelOf(next, x, 2));
}

TEST(EffectFrames, TheMaskIsTiledFromTheScreenCorner) {
  ImageObject mask;
  Paint(mask, 2, 2, [](int x, int y) { return static_cast<uint32_t>(10 * x + 100 * y); });
  // Screen coordinates are taken modulo the mask size, not counted from the rectangle. Pixel (1,
  // 1) therefore reads mask (1, 1) = 10 + 100 = 110, and row 2 wraps to mask row 0, giving 10, 0,
  // 10, 0. Tiling from the rectangle's corner would start with 0 instead.
  TiledMask tiled = TileMask(mask, Rect{1, 1, 4, 2});
  const std::vector<uint8_t> want = {110, 100, 110, 100, 10, 0, 10, 0};
  EXPECT_EQ(tiled.values, want);
}

TEST(EffectFrames, SoftMaskMixesByLevelMinusMask) {
  ImageObject display, next, old, mask;
  Paint(display, 3, 1, [](int, int) { return 0x000000u; });
  Paint(old, 3, 1, [](int, int) { return 0x000000u; });
  Paint(next, 3, 1, [](int, int) { return 0xFFFFFFu; });
  Paint(mask, 3, 1, [](int x, int) { return static_cast<uint32_t>(x * 100); });  // 0, 100, 200
  TiledMask tiled = TileMask(mask, Rect{0, 0, 2, 0});
  // One flag per pixel, kept by the caller between frames; here only the pixel whose v has gone
  // past 255 gets marked.
  std::vector<uint8_t> done(3, 0);
  SoftMaskFrame(display, next, old, tiled, done, 300);
  EXPECT_EQ(PixelOf(display, 0, 0)[0], 255);  // v = 300: done
  EXPECT_EQ(PixelOf(display, 1, 0)[0], 200);  // v = 200: 255 x 200 / 255
  EXPECT_EQ(PixelOf(display, 2, 0)[0], 100);
  EXPECT_EQ(done, (std::vector<uint8_t>{1, 0, 0}));
}

}  // namespace
}  // namespace qandor::test
