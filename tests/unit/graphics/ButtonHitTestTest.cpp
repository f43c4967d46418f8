// The hit test of the button waits.
#include <gtest/gtest.h>

#include "graphics/ButtonHitTest.h"

namespace qandor {
namespace {

Button Box(int id, int x, int y, int w, int h) {
  Button b;
  b.buttonId = id;
  b.buttonX = x;
  b.buttonY = y;
  b.buttonW = w;
  b.buttonH = h;
  // The far corner is inclusive: x 10 with width 20 ends at 29.
  b.buttonX2 = x + w - 1;
  b.buttonY2 = y + h - 1;
  return b;
}

struct HitTest : ::testing::Test {
  ButtonState state;
  std::array<Sprite, kSpriteCount> sprites;
};

// The result is the position in the list and not the button id. Point 25, 25 lies in both boxes.
TEST_F(HitTest, TheLaterOfOverlappingButtonsWinsAndCornersAreInclusive) {
  state.buttons = {Box(1, 10, 10, 20, 20), Box(2, 20, 20, 20, 20)};
  EXPECT_EQ(HoveredButton(state, sprites, 10, 10), 0);
  EXPECT_EQ(HoveredButton(state, sprites, 25, 25), 1);
  EXPECT_EQ(HoveredButton(state, sprites, 39, 39), 1);
  EXPECT_EQ(HoveredButton(state, sprites, 40, 40), -1);
}

TEST_F(HitTest, MaskedIdsAreLeftOut) {
  state.buttons = {Box(3, 0, 0, 50, 50), Box(5, 0, 0, 50, 50), Box(6, 100, 0, 50, 50)};
  // The threshold itself is masked too: ids 3 and 5 drop out and 6 stays.
  state.maskThreshold = 5;
  EXPECT_EQ(HoveredButton(state, sprites, 10, 10), -1);
  EXPECT_EQ(HoveredButton(state, sprites, 110, 10), 2);
}

TEST_F(HitTest, TransbtnSkipsTransparentPixelsOfSpriteButtons) {
  // A 4 x 1 left-up keyed sprite: the key (black, top-left) at x 0 and 1.
  Sprite& sprite = sprites[7];
  sprite.spriteImage.CreateSurface(4, 1);
  sprite.spriteImage.FillImage(2, 0, 4, 1, 0xFFFFFF);
  sprite.spriteImage.transMode = kTransLeftUp;
  sprite.spriteX = 100;
  Button b = Box(9, 100, 0, 4, 1);
  // A negative source row names the sprite: -1 - 7 = -8 refers to sprite 7.
  b.buttonSrcY = -1 - 7;
  state.buttons = {b};
  // Without transButtons the whole box counts, so the keyed pixel at column 0 still hits. With it,
  // only columns 2 and 3 do.
  EXPECT_EQ(HoveredButton(state, sprites, 100, 0), 0);
  state.transButtons = 1;
  EXPECT_EQ(HoveredButton(state, sprites, 100, 0), -1);
  EXPECT_EQ(HoveredButton(state, sprites, 102, 0), 0);
}

}  // namespace
}  // namespace qandor
