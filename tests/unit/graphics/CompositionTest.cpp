// The composition: layer order, the dirty area, the background shortcut,
// the background area, colour filters, bars and the text window layer.
#include <gtest/gtest.h>

#include "glyphs/MulTable.h"
#include "graphics/Composition.h"
#include "tests/unit/graphics/GraphicsFixture.h"

namespace qandor::test {
namespace {

// The background has x in its red channel and y in its green, so a check against it also notices a
// background copied from the wrong place.
class CompositionTest : public GraphicsTest {
 protected:
  ScreenModel& model = in.graphics.screen;
  CompositionTest() {
    Paint(in.graphics.backgroundImage, kWidth, kHeight,
          [](int x, int y) { return 0x010000u * x + 0x000100u * y + 7; });
  }

  // Returns the slot in the model itself, so a test can go on to change it, for instance its
  // opacity. A second call with the same number replaces the sprite.
  Sprite& PutSprite(int n, uint32_t colour, int x, int y, int w = 10, int h = 10) {
    Sprite& s = model.sprites[n];
    s.spriteTag = "sprite";
    Paint(s.spriteImage, w, h, [colour](int, int) { return colour; });
    s.spriteX = x, s.spriteY = y, s.spriteVisible = 1;
    return s;
  }
  StandingPicture& PutStanding(int n, uint32_t colour, int x, int y, int w = 10, int h = 10) {
    StandingPicture& p = model.standing[n];
    p.tag = "standing";
    Paint(p.image, w, h, [colour](int, int) { return colour; });
    p.x = x, p.y = y;
    return p;
  }
  Bgr At(int x, int y) { return PixelOf(in.graphics.composeSurface, x, y); }
};

TEST_F(CompositionTest, HumanzDecidesWhichSpritesLieBehindTheStandingPictures) {
  // Colour seen where sprites 0, 1 and 200 overlap the red standing picture.
  struct Case {
    int humanz;
    uint32_t seen[3];
  };
  // Sprites numbered up to humanz lie in front of the standing pictures and higher ones behind.
  // With 127, sprites 0 and 1 show their own colours while 200 is hidden by the red; with 0 only
  // sprite 0 stays in front.
  const Case cases[] = {{127, {0x0000FF, 0x00FF00, 0xFF0000}},
                        {255, {0x0000FF, 0x00FF00, 0xFFFF00}},
                        {0, {0x0000FF, 0xFF0000, 0xFF0000}}};
  for (const Case& c : cases) {
    model.humanz = c.humanz;
    PutStanding(0, 0xFF0000, 0, 0, 30, 10);
    PutSprite(0, 0x0000FF, 0, 0, 5, 5);
    PutSprite(1, 0x00FF00, 10, 0, 5, 5);
    PutSprite(200, 0xFFFF00, 20, 0, 5, 5);
    ComposeScreen(in);
    // Samples columns 1, 11 and 21, one inside each 5-pixel sprite.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(At(10 * i + 1, 1), FromRgb(c.seen[i])) << "humanz " << c.humanz << " sprite " << i;
  }
}

TEST_F(CompositionTest, HigherSpriteNumbersLieFurtherBack) {
  PutSprite(200, 0x111111, 0, 0);
  PutSprite(150, 0x222222, 5, 5);
  ComposeScreen(in);
  // Pixel (6, 6) lies in both sprites and shows the lower number; (2, 2) lies only in sprite 200.
  EXPECT_EQ(At(6, 6), FromRgb(0x222222));
  EXPECT_EQ(At(2, 2), FromRgb(0x111111));
}

TEST_F(CompositionTest, OnlyTheAreaAndOnePixelBeyondItIsComposed) {
  in.graphics.composeSurface.FillImage(0, 0, kWidth, kHeight, 0xABCDEF);
  // The edges are inclusive, and the extra pixel is added at the right and bottom only: columns 10
  // to 21 and rows 10 to 16 are rebuilt.
  ComposeScreen(in, Rect{10, 10, 20, 15});
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= 10 && x <= 21 && y >= 10 && y <= 16;
      // The fill colour cannot be mistaken for the background, whose blue is 7 everywhere.
      EXPECT_EQ(At(x, y) == FromRgb(0xABCDEF), !inside) << x << "," << y;
    }
}

TEST_F(CompositionTest, AnOpaqueCoveringPictureGivesTheSameScreenWithOrWithoutTheBackground) {
  for (int alpha : {-1, 255}) {
    in.graphics.composeSurface.FillImage(0, 0, kWidth, kHeight, 0x123456);
    // The sprite reaches 2 pixels past every edge of the screen. Opacity -1 and 255 both count as
    // opaque, and the fill colour would show wherever neither sprite nor background was drawn.
    Sprite& s = PutSprite(5, 0x00FF00, -2, -2, kWidth + 4, kHeight + 4);
    s.spriteImage.alpha = alpha;
    ComposeScreen(in);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(At(x, y), FromRgb(0x00FF00)) << alpha;
  }
}

TEST_F(CompositionTest, AHiddenCoveringSpriteDoesNotKeepTheBackgroundAway) {
  Sprite& s = PutSprite(5, 0x00FF00, 0, 0, kWidth, kHeight);
  s.spriteImage.alpha = 255;
  model.allSpritesHidden = 1;
  in.graphics.composeSurface.FillImage(0, 0, kWidth, kHeight, 0x123456);
  // If the hidden sprite still counted as covering the screen, the background would be skipped and
  // the fill colour 0x123456 would remain.
  ComposeScreen(in);
  EXPECT_EQ(At(3, 4), PixelOf(in.graphics.backgroundImage, 3, 4));
}

TEST_F(CompositionTest, AllSpritesHiddenKeepsStandingPicturesOnlyWithNoteraseman) {
  PutSprite(0, 0x0000FF, 0, 0);
  PutStanding(1, 0xFF0000, 20, 0);
  model.allSpritesHidden = 1;
  ComposeScreen(in);
  EXPECT_EQ(At(1, 1), PixelOf(in.graphics.backgroundImage, 1, 1));
  EXPECT_EQ(At(21, 1), PixelOf(in.graphics.backgroundImage, 21, 1));
  // With this flag the standing picture returns, but the sprite stays hidden.
  model.keepStandingOnHide = 1;
  ComposeScreen(in);
  EXPECT_EQ(At(21, 1), FromRgb(0xFF0000));
  EXPECT_EQ(At(1, 1), PixelOf(in.graphics.backgroundImage, 1, 1));
}

TEST_F(CompositionTest, TheBackgroundAreaPlacesTheBackgroundOnBlack) {
  // Column x has the green value x + 1, so each column can be told from its neighbours and none is
  // black like the surroundings.
  Paint(in.graphics.backgroundImage, 20, 10, [](int x, int) { return 0x000100u * (x + 1); });
  model.bgAreaX = 30, model.bgAreaY = 5, model.bgAreaWidth = 20, model.bgAreaHeight = 10;
  ComposeScreen(in);
  EXPECT_EQ(At(29, 5), FromRgb(0));
  EXPECT_EQ(At(30, 5), FromRgb(0x000100));
  // The area spans columns 30 to 49 and rows 5 to 14. Column 49 is picture column 19, with green
  // 20 = 0x14.
  EXPECT_EQ(At(49, 14), FromRgb(0x001400));
  EXPECT_EQ(At(50, 14), FromRgb(0));
  EXPECT_EQ(At(30, 15), FromRgb(0));
  // A dirty area that starts inside the background area copies the same pixels.
  ComposeScreen(in, Rect{40, 8, 45, 9});
  // Column 40 is picture column 10, so green is 11 = 0x0B. Copying from the picture's left edge
  // instead would give 0x01.
  EXPECT_EQ(At(40, 8), FromRgb(0x000B00));
}

TEST_F(CompositionTest, ColourFiltersFollowTheFormulas) {
  Paint(in.graphics.backgroundImage, kWidth, kHeight, [](int, int) { return 0x204080u; });
  const uint8_t b = 0x80, g = 0x40, r = 0x20;
  // Grey is multiplied by the tint colour through the same table the composition is checked
  // against, in blue, green, red order.
  auto tint = [](int grey) { return Bgr{mulTable[grey][0x30], mulTable[grey][0x90], mulTable[grey][0xF0]}; };
  model.monocroOn = 1, model.monocroRed = 0xF0, model.monocroGreen = 0x90, model.monocroBlue = 0x30;

  model.negaMode = 0;
  ComposeScreen(in);
  // Mode 0 averages the channels without weights: (128 + 64 + 32) / 3 = 74, truncated.
  EXPECT_EQ(At(0, 0), tint((b + g + r) / 3));

  // Mode 1 inverts the channels before averaging, which gives (127 + 191 + 223) / 3 = 180 as the
  // grey to tint.
  model.negaMode = 1;
  ComposeScreen(in);
  EXPECT_EQ(At(0, 0), tint((255 - b + 255 - g + 255 - r) / 3));

  // Mode 2 inverts after the tint, so the result differs from mode 1 for any tint that is not
  // white.
  model.negaMode = 2;
  ComposeScreen(in);
  Bgr t = tint((b + g + r) / 3);
  EXPECT_EQ(At(0, 0), (Bgr{static_cast<uint8_t>(255 - t[0]), static_cast<uint8_t>(255 - t[1]),
                           static_cast<uint8_t>(255 - t[2])}));
}

TEST_F(CompositionTest, BarsFillValueOverMaximumOfTheirWidth) {
  model.bars[0] = BarSlot{2, 2, 20, 3, 0, 10, 0xFF0000};
  model.bars[1] = BarSlot{2, 10, 20, 3, 10, 10, 0x00FF00};
  // Half of 20 is 10 pixels, so the bar fills columns 2 to 11 and column 12 still shows the
  // background. The full bar above it ends at column 21.
  model.bars[2] = BarSlot{2, 20, 20, 3, 5, 10, 0x0000FF};
  model.bars[3] = BarSlot{2, 30, 20, 3, 5, 0, 0xFFFFFF};  // maximum 0: skipped
  ComposeScreen(in);
  const Bgr bg = PixelOf(in.graphics.backgroundImage, 2, 2);
  EXPECT_EQ(At(2, 2), bg);
  EXPECT_EQ(At(21, 12), FromRgb(0x00FF00));
  EXPECT_EQ(At(22, 12), PixelOf(in.graphics.backgroundImage, 22, 12));
  EXPECT_EQ(At(11, 22), FromRgb(0x0000FF));
  EXPECT_EQ(At(12, 22), PixelOf(in.graphics.backgroundImage, 12, 22));
  EXPECT_EQ(At(2, 30), PixelOf(in.graphics.backgroundImage, 2, 30));
}

TEST_F(CompositionTest, WindowBackPutsTheTextWindowBelowTheFrontSprites) {
  TextWindowLayer& w = model.textWindow;
  w.windowShown = 1, w.windowLeft = 0, w.windowTop = 0, w.windowRight = 30, w.windowBottom = 30;
  w.windowColour = 0x808080;
  PutSprite(0, 0xFFFFFF, 0, 0, 5, 5);
  // The white sprite darkened by the window's grey. Seeing this value shows that the window was
  // laid over the sprite and not beneath it.
  const Bgr dimmed = Bgr{mulTable[0x80][255], mulTable[0x80][255], mulTable[0x80][255]};
  ComposeScreen(in);
  EXPECT_EQ(At(1, 1), dimmed);
  EXPECT_EQ(w.windowDrawn, 1);
  // The sprite now lies above the window and keeps its white, while the background beside it at
  // (10, 10) is still darkened.
  model.windowBack = 1;
  ComposeScreen(in);
  EXPECT_EQ(At(1, 1), FromRgb(0xFFFFFF));
  const Bgr bg = PixelOf(in.graphics.backgroundImage, 10, 10);
  EXPECT_EQ(At(10, 10), (Bgr{mulTable[0x80][bg[0]], mulTable[0x80][bg[1]], mulTable[0x80][bg[2]]}));
}

// A half-transparent window picture drawn over a small area inside the
// window must not be blended a second time over pixels beside the area that
// were not rebuilt: repeated small refreshes (an animated sprite in the
// window) would darken stripes of it.
TEST_F(CompositionTest, RefreshingPartOfAWindowPictureLeavesTheRestAsComposed) {
  TextWindowLayer& w = model.textWindow;
  // The edges are inclusive: 4 to 43 and 4 to 33 give 40 x 30, exactly the size of the window
  // picture.
  w.windowShown = 1, w.windowLeft = 4, w.windowTop = 4, w.windowRight = 43, w.windowBottom = 33;
  w.windowColour = -1;
  Paint(w.windowImage, 40, 30, [](int, int) { return 0x000000u; });
  w.windowImage.alpha = 128;
  ComposeScreen(in);
  // A copy of the full composition, taken before the partial refreshes change the surface.
  ImageObject whole;
  whole.CreateSurface(kWidth, kHeight);
  whole.BlitInto(0, 0, kWidth, kHeight, in.graphics.composeSurface, 0, 0);
  // Repeating the refresh makes a pixel that is blended again without being rebuilt grow darker
  // each time, so the error cannot hide in rounding.
  for (int i = 0; i < 3; ++i) ComposeScreen(in, Rect{10, 10, 20, 15});
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(At(x, y), PixelOf(whole, x, y)) << x << "," << y;
}

TEST_F(CompositionTest, DirtyRectUnitesAndClipsToTheScreen) {
  AddDirtyRect(in, 10, 10, 20, 20);
  AddDirtyRect(in, 5, 15, 12, 30);
  // The union takes the smaller left and top and the larger right and bottom of the two
  // rectangles, including corners that neither of them covered.
  Rect d = DirtyRectOf(in);
  EXPECT_EQ((std::array<int, 4>{d.left, d.top, d.right, d.bottom}), (std::array<int, 4>{5, 10, 20, 30}));
  AddDirtyRect(in, -5, -5, 500, 500);
  d = DirtyRectOf(in);
  EXPECT_EQ((std::array<int, 4>{d.left, d.top, d.right, d.bottom}),
            (std::array<int, 4>{0, 0, kWidth - 1, kHeight - 1}));
  ClearDirtyRect(in);
  EXPECT_TRUE(model.dirtyRect.Empty());
}

TEST_F(CompositionTest, PeloMenuHidesTheFirstTenSpritesAndTheBarsWhileShown) {
  PutSprite(3, 0x0000FF, 0, 0, 5, 5);
  model.bars[0] = BarSlot{20, 0, 10, 3, 10, 10, 0x00FF00};
  // Both flags are needed for the hiding; below, clearing menuShown alone brings the sprite and
  // the bar back while the mode stays set.
  model.menuPeloMode = 1, model.menuShown = 1;
  ComposeScreen(in);
  EXPECT_EQ(At(1, 1), PixelOf(in.graphics.backgroundImage, 1, 1));
  EXPECT_EQ(At(21, 1), PixelOf(in.graphics.backgroundImage, 21, 1));
  model.menuShown = 0;
  ComposeScreen(in);
  EXPECT_EQ(At(1, 1), FromRgb(0x0000FF));
  EXPECT_EQ(At(21, 1), FromRgb(0x00FF00));
}

}  // namespace
}  // namespace qandor::test
