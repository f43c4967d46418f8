// Picture, sprite and effect commands run from scripts.
#include <gtest/gtest.h>

#include "glyphs/GlyphRasteriser.h"
#include "tests/unit/graphics/PictureScriptFixture.h"

namespace qandor::test {
namespace {

using PictureCommandsTest = PictureScriptTest;

TEST_F(PictureCommandsTest, BgFillsWithAColourOrAWordAndShowsItWithTheEffect) {
  Run("bg #ff8000,1");
  EXPECT_EQ(Shown(5, 5), FromRgb(0xFF8000));
  Run("bg white,0");
  EXPECT_EQ(Shown(5, 5), FromRgb(0xFF8000));  // effect 0: shown at the next refresh
  // The print brings out the white that the bg with effect 0 left pending.
  Run("print 1");
  EXPECT_EQ(Shown(5, 5), FromRgb(0xFFFFFF));
}

TEST_F(PictureCommandsTest, BgCentresASmallerPictureOnBlackAndRemovesStandingPictures) {
  WritePicture("small.bmp", 32, 24, [](int, int) { return 0x00FF00u; });
  WritePicture("man.bmp", 10, 10, [](int, int) { return 0x0000FFu; });
  // The order matters: the standing picture is loaded first, so the bg has something to remove.
  // Slot 1 is the one that ld c fills.
  Run("ld c,\"man.bmp\",1\nbg \"small.bmp\",1");
  // The four points sit on both sides of two opposite corners. The 32 x 24 picture covers x 16 to
  // 47 and y 12 to 35, so an offset wrong by one pixel fails.
  EXPECT_EQ(Shown(15, 11), FromRgb(0));
  EXPECT_EQ(Shown(16, 12), FromRgb(0x00FF00));
  EXPECT_EQ(Shown(47, 35), FromRgb(0x00FF00));
  EXPECT_EQ(Shown(48, 36), FromRgb(0));
  EXPECT_TRUE(in.graphics.screen.standing[1].tag.empty());
}

TEST_F(PictureCommandsTest, LdPlacesTheCellOnItsCentreAndTheBaseLine) {
  // Two alpha cells of 20 x 8 (each 10 wide and its mask): cell width 10.
  WritePicture("st.bmp", 40, 8, [](int x, int) { return x % 20 < 10 ? 0xFF0000u : 0x000000u; });
  Run("ld c,\":a/2,0,3;st.bmp\",1");
  const StandingPicture& p = in.graphics.screen.standing[1];
  // The 40 columns make two cells of 20, and half of each is mask, so the visible width is 10 and
  // the centre lies 5 from the left edge. Counting the mask in would shift the picture by another
  // 5.
  EXPECT_EQ(p.x, kWidth / 2 - 5);
  EXPECT_EQ(p.y, kHeight - 8);
  EXPECT_EQ(Shown(p.x, p.y), FromRgb(0xFF0000));
  EXPECT_EQ(Shown(p.x - 1, p.y), FromRgb(0));
  Run("cl a,1");
  // p refers to the live slot, not a copy, so the position is read as it stands after the cl.
  EXPECT_EQ(Shown(p.x, p.y), FromRgb(0));
}

TEST_F(PictureCommandsTest, SpritesLoadMoveHideAndClear) {
  WritePicture("s.bmp", 4, 4, [](int, int) { return 0x3366FFu; });
  Run("lsp 3,\"s.bmp\",10,20\nprint 1");
  EXPECT_EQ(Shown(10, 20), FromRgb(0x3366FF));
  // msp adds to the position: 10 + 5 and 20 - 5 give (15,15). The amsp further down sets the
  // position outright.
  Run("msp 3,5,-5\nprint 1");
  EXPECT_EQ(Shown(10, 20), FromRgb(0));
  EXPECT_EQ(Shown(15, 15), FromRgb(0x3366FF));
  Run("amsp 3,1,2\nvsp 3,0\nprint 1");
  EXPECT_EQ(Shown(1, 2), FromRgb(0));
  Run("vsp 3,1\nprint 1");
  EXPECT_EQ(Shown(1, 2), FromRgb(0x3366FF));
  Run("csp 3\nprint 1");
  EXPECT_EQ(Shown(1, 2), FromRgb(0));
  EXPECT_EQ(in.graphics.screen.sprites[3].spriteX, 1);  // one sprite keeps its place
  // Sprite 4 is loaded hidden by lsph, and csp -1 must reach it as well as the visible sprite 5.
  // Clearing everything moves loaded sprites to -1000, unlike clearing a single one.
  Run("lsph 4,\"s.bmp\",0,0\nlsp 5,\"s.bmp\",8,8\ncsp -1\nprint 1");
  EXPECT_EQ(in.graphics.screen.sprites[4].spriteX, -1000);
  EXPECT_EQ(in.graphics.screen.sprites[5].spriteY, -1000);
  EXPECT_EQ(in.graphics.screen.sprites[3].spriteX, 1);  // had no tag any more
}

TEST_F(PictureCommandsTest, SpriteAlphaIsKeptOnReloadAndMovedRelatively) {
  WritePicture("s.bmp", 4, 4, [](int, int) { return 0xFFFFFFu; });
  // The second lsp names no alpha, so the 100 from the first load must survive it.
  Run("lsp 1,\"s.bmp\",0,0,100\nlsp 1,\"s.bmp\",2,2");
  EXPECT_EQ(in.graphics.screen.sprites[1].spriteImage.alpha, 100);
  // A sprite loaded without an alpha starts at 255, so the relative -55 gives 200.
  Run("lsp 2,\"s.bmp\",0,0\nmsp 2,0,0,-55");
  EXPECT_EQ(in.graphics.screen.sprites[2].spriteImage.alpha, 200);
  // 999 is cut to 255, the top of the range.
  Run("amsp 2,0,0,999");
  EXPECT_EQ(in.graphics.screen.sprites[2].spriteImage.alpha, 255);
}

TEST_F(PictureCommandsTest, SpriteScriptMovesShowsAndHides) {
  WritePicture("c.bmp", 8, 2, [](int x, int) { return x < 4 ? 0x111111u : 0x222222u; });
  // The string holds three commands without separators: M3,10,20 moves sprite 3 and shows it
  // although lsph hid it, P5,1 shows sprite 5 with its cell 1, and C7 hides sprite 7.
  Run("lsph 3,\":c/2,0,3;c.bmp\",0,0\nlsp 5,\":c/2,0,3;c.bmp\",30,30\nlsp 7,\"c.bmp\",40,40\n"
      "spstr \"M3,10,20P5,1C7\"\nprint 1");
  const ScreenModel& m = in.graphics.screen;
  EXPECT_EQ(m.sprites[3].spriteX, 10);
  EXPECT_EQ(m.sprites[3].spriteVisible, 1);
  EXPECT_EQ(m.sprites[5].spriteImage.cell, 1);
  EXPECT_EQ(m.sprites[7].spriteVisible, 0);
  EXPECT_EQ(Shown(10, 20), FromRgb(0x111111));
  EXPECT_EQ(Shown(30, 30), FromRgb(0x222222));
  EXPECT_EQ(Shown(40, 40), FromRgb(0));
  EXPECT_EQ(FatalMessage("spstr \"X1\""), "拡張ボタン指定が間違っています。");
  // The message quotes the digits alone, without the letter of the command before them.
  EXPECT_EQ(FatalMessage("spstr \"C1234567890123456789\""), "数字が長すぎます。:1234567890123456789");
}

TEST_F(PictureCommandsTest, UndefinedSpritesAndBadArgumentsAreReported) {
  EXPECT_EQ(FatalMessage("msp 9,1,1"), "定義されていないスプライト9を使おうとしました。");
  EXPECT_EQ(FatalMessage("humanz 300"), "humanz指定が範囲外です。");
  // The number is stored even though the command reports it as out of range.
  EXPECT_EQ(in.graphics.screen.humanz, 300);
  EXPECT_EQ(FatalMessage("monocro on"),
            "monocro命令の次は#rrggbbで色指定、もしくは、offでモノクロ指定を解除、です。");
  EXPECT_EQ(FatalMessage("effect 1,2,100"), "effect命令の第一パラメータは2～255です。");
  EXPECT_EQ(FatalMessage("print 7"), "未定義のエフェクトを使いました");
  EXPECT_EQ(FatalMessage("geteffectspeed 3"), "geteffectspeedの第一引数は数字変数です。");
}

TEST_F(PictureCommandsTest, UserEffectsRunWithTheirDuration) {
  // Defines effect 5 as base effect 2 lasting 320 ms; the commands after it refer to it by its
  // number.
  Run("effect 5,2,320\nbg #0000ff,5");
  EXPECT_EQ(Shown(0, 0), FromRgb(0x0000FF));
  const uint32_t before = platform.now;
  Run("bg #00ff00,5");
  // 320 ms of effect and 30 more make 350, and up to 5 ms over that are accepted.
  EXPECT_GE(platform.now - before, 320u + 30u);
  EXPECT_LE(platform.now - before, 320u + 30u + 5u);
  Run("seteffectspeed 2\ngeteffectspeed %10\neffectblank 0");
  EXPECT_EQ(in.vars.numbers[10], 2);
  const uint32_t instant = platform.now;
  Run("bg #ff0000,5");
  // The same effect 5 now takes next to no time, yet its definition still stands.
  EXPECT_LE(platform.now - instant, 2u);
  // The speed goes back to 0 first, since speed 2 would skip the run of the inline effect.
  Run("seteffectspeed 0\nbg #ffffff,2,160");  // an inline base effect and duration
  EXPECT_EQ(Shown(0, 0), FromRgb(0xFFFFFF));
}

TEST_F(PictureCommandsTest, BarsAndFiltersAreShownAtTheNextRefresh) {
  // The bar has value 5 of a maximum 10 over a full width of 20, so it fills x 0 to 9 and y 0 to
  // 3. The point (11,1) is therefore bare background.
  Run("bg #808080,1\nbar 0,5,0,0,20,4,10,#ff0000\nnega 1");
  EXPECT_EQ(Shown(1, 1), FromRgb(0x808080));
  Run("print 1");
  EXPECT_EQ(Shown(1, 1), FromRgb(0xFF0000));   // bars lie over the filters
  EXPECT_EQ(Shown(11, 1), FromRgb(0x7F7F7F));  // inverted background
  Run("barclear\nprint 1");
  EXPECT_EQ(Shown(5, 2), FromRgb(0xFF0000));  // barclear marks nothing
  // Changing the filter is what causes the redraw here, and only then does the cleared bar vanish
  // from the screen.
  Run("nega 0\nprint 1");
  EXPECT_EQ(Shown(5, 2), FromRgb(0x808080));
}

TEST_F(PictureCommandsTest, AnimatedCellsAdvanceWhileTheScriptWaits) {
  // Each cell is 2 pixels wide and x / 2 + 1 gives it its own grey, 1, 2 or 3, so the colour on
  // screen tells which cell is shown.
  WritePicture("a.bmp", 6, 2, [](int x, int) { return 0x010101u * static_cast<uint32_t>(x / 2 + 1); });
  Run("lsp 0,\":c/3,100,1;a.bmp\",0,0\nprint 1");
  EXPECT_EQ(Shown(0, 0), FromRgb(0x010101));
  // 150 ms pass the 100 ms delay once, so exactly one step is due.
  Run("wait 150");
  EXPECT_EQ(Shown(0, 0), FromRgb(0x020202));
  Run("wait 500");
  EXPECT_EQ(Shown(0, 0), FromRgb(0x030303));  // loop mode 1 stays on the last cell
  EXPECT_EQ(in.graphics.screen.sprites[0].spriteImage.cell, 2);
}

TEST_F(PictureCommandsTest, SpwaitReturnsAfterOneRunOfTheAnimation) {
  WritePicture("a.bmp", 6, 2, [](int, int) { return 0xFFFFFFu; });
  Run("lsp 0,\":c/3,100,0;a.bmp\",0,0\nprint 1");
  const uint32_t start = platform.now;
  Run("spwait 0");
  const uint32_t took = platform.now - start;
  // Three cells of 100 ms make one run of 300 ms; the upper limit leaves room for the steps in
  // which the wait goes on.
  EXPECT_GE(took, 300u);
  EXPECT_LE(took, 420u);
  Run("lsp 1,\":c/3,100,3;a.bmp\",0,0\nvsp 0,0");
  const uint32_t again = platform.now;
  Run("spwait 1\nspwait 0\nspwait 200");  // no animation, hidden, no picture
  EXPECT_LE(platform.now - again, 2u);
  // Negative delays never pass: the animation is stuck, spwait returns.
  Run("lsp 2,\":c/3,-5,0;a.bmp\",0,0\nlsp 3,\":c/3,<100,-1,100>,0;a.bmp\",0,0\nprint 1");
  const uint32_t stuck = platform.now;
  Run("spwait 2\nspwait 3");
  // Sprite 2 has a negative delay for all its cells, sprite 3 only for the middle one. Without the
  // early return, spwait would wait forever for a run that cannot end.
  EXPECT_LE(platform.now - stuck, 200u);
}

// Numbers at the ends of the 32-bit range: positions saturate, rectangles
// are cut to the screen, and nothing overflows (the sanitizer build checks).
TEST_F(PictureCommandsTest, ExtremeNumbersNeitherOverflowNorCrash) {
  WritePicture("a.bmp", 6, 2, [](int x, int) { return 0x010101u * static_cast<uint32_t>(x / 2 + 1); });
  // The sprite already stands at the largest x, so the msp adds 2147483647 to INT32_MAX and must
  // stay there.
  Run("lsp 0,\":c/3,100,0;a.bmp\",2147483647,0\nmsp 0,2147483647,-2147483647\nprint 1");
  EXPECT_EQ(in.graphics.screen.sprites[0].spriteX, INT32_MAX);
  Run("amsp 0,0,0\ncell 0,2147483647\nwait 150");
  EXPECT_EQ(in.graphics.screen.sprites[0].spriteImage.cell, 0);  // wrapped
  Run("humanpos -2147483647,0,2147483647\nld l,\"a.bmp\",1\nld r,\"a.bmp\",1");
  // Centring takes part of the picture's width off -2147483647, which would pass the lower end of
  // the range, so the result stops at INT32_MIN.
  EXPECT_EQ(in.graphics.screen.standing[0].x, INT32_MIN);
  Run("bar 0,2147483647,2147483600,2147483600,2147483647,2147483647,1,#ff0000\nprint 1");
  Run("bar 1,2147483647,-5,-5,2147483647,2147483647,-1,#ff0000\nprint 1");
  Run("prnum 0,5,2147483600,0,1073741823,1073741823,#ffffff\nprint 1");
  Run("bg #808080,1\nquake 2147483647,200\nquakex 3,0");
  EXPECT_TRUE(WindowShows(in.graphics.displaySurface, Rect{0, 0, kWidth - 1, kHeight - 1}));
}

TEST_F(PictureCommandsTest, QuakeShakesForWholeStepsAndEndsOnTheDisplay) {
  Run("bg #ffffff,1");
  const uint32_t start = platform.now;
  Run("quake 2,250");
  // 250 ms do not divide into whole steps, so the shaking ends at 200 rather than running on or
  // stopping mid-step.
  EXPECT_EQ(platform.now - start, 200u);
  // The whole window is compared, so a last frame left shifted by even one pixel fails.
  EXPECT_TRUE(WindowShows(in.graphics.displaySurface, Rect{0, 0, kWidth - 1, kHeight - 1}));
  Run("quakex 1,160\nquakey 2,320");
  EXPECT_TRUE(WindowShows(in.graphics.displaySurface, Rect{0, 0, kWidth - 1, kHeight - 1}));
}

TEST_F(PictureCommandsTest, FlushoutZoomsForItsDurationAndEndsWhite) {
  WritePicture("p.bmp", kWidth, kHeight, [](int x, int y) { return static_cast<uint32_t>(x * 0x10000 + y); });
  Run("bg \"p.bmp\",1");
  const uint32_t start = platform.now;
  Run("flushout 270");
  EXPECT_GE(platform.now - start, 280u);  // 28 frames of 10 ms
  EXPECT_LE(platform.now - start, 290u);
  EXPECT_EQ(Shown(3, 3), FromRgb(0xFFFFFF));
  // The white must reach the background image too, or the next refresh would bring the old picture
  // back.
  EXPECT_EQ(PixelOf(in.graphics.backgroundImage, 3, 3), FromRgb(0xFFFFFF));
}

TEST_F(PictureCommandsTest, AMissingEffectPluginIsReportedUnlessEffectsAreInstant) {
  EXPECT_EQ(FatalMessage("bg black,99,100,\"nothere.dll/fast\""), "エフェクトに指定したDLLが不正です");
  // At speed 2 the missing plugin raises no error, and the background must still change to white.
  EXPECT_EQ(FatalMessage("seteffectspeed 2\nbg white,99,100,\"nothere.dll\""), "(no error)");
  EXPECT_EQ(Shown(3, 3), FromRgb(0xFFFFFF));
}

TEST_F(PictureCommandsTest, NumbersAreDrawnInTheirColourInsideTheirBox) {
  // The digits are 8 x 16 and the field is 24 wide, so lit pixels may lie only in x 10 to 33 and y
  // 10 to 25.
  Run("bg black,1\nprnum 0,88,10,10,8,16,#00ff00\nprint 1");
  int lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Bgr p = Shown(x, y);
      if (p == FromRgb(0)) continue;
      EXPECT_TRUE(x >= 10 && x < 10 + 24 && y >= 10 && y < 26) << x << "," << y;
      // Smoothed edges may weaken the green, but blue and red have to stay 0 over the black
      // background.
      EXPECT_EQ(p[0], 0);
      EXPECT_EQ(p[2], 0);
      ++lit;
    }
  // The face is checked only after the loop, so the box and colour rules are tested on every
  // machine; just the checks that need real glyphs are skipped.
  if (!in.text.glyphCache.rasteriser().HasFace(FontSpec{"ＭＳ ゴシック", 48, 24}))
    GTEST_SKIP() << "no Japanese face installed";
  EXPECT_GT(lit, 10);
  Run("prnumclear\nbg black,1");
  EXPECT_EQ(Shown(20, 18), FromRgb(0));
}

}  // namespace
}  // namespace qandor::test
