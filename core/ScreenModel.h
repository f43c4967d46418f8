// The screen model the composition reads: background area, standing
// pictures, sprites, colour filters, bars and numbers, and the dirty
// rectangle that says which part of the screen must be composed again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ImageObject.h"

namespace qandor {

inline constexpr int kSpriteCount = 256;
inline constexpr int kBarSlots = 100;
inline constexpr int kNumberSlots = 100;

// Inclusive corners; all four 0 means empty.
struct DirtyRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct Sprite {
  std::string spriteTag;  // empty = no sprite; "*n" = drawn by layer plug-in n
  ImageObject spriteImage;
  int spriteX = 0;
  int spriteY = 0;
  int spriteVisible = 0;
};

struct StandingPicture {
  std::string tag;  // empty = none
  ImageObject image;
  int x = 0;
  int y = 0;
};

struct BarSlot {
  int x = -1;  // -1 = free slot
  int y = 0, width = 0, height = 0;
  int value = 0, maximum = 0;
  int32_t colour = 0;  // 0xRRGGBB
};

struct NumberSlot {
  int x = -1;  // -1 = free slot
  int y = 0, charWidth = 0, charHeight = 0;
  int value = 0;
  int32_t colour = 0;
};

// Set by `spfont`; charWidth -1 = no sprite font (the text window's is used).
struct SpriteFont {
  std::string face;
  int charWidth = -1;
  int charHeight = 0;
  int pitchX = 0;
  int pitchY = 0;
  int bold = 0;
  int shadow = 0;
};

// What the composition needs of the text window. The text window code keeps
// it up to date; the composition only reads it (and sets `drawn`).
struct TextWindowLayer {
  int windowShown = 0;
  int windowDrawn = 0;  // the layer was drawn since the window was last removed
  int windowLeft = 0, windowTop = 0, windowRight = -1, windowBottom = -1;  // inclusive
  int32_t windowColour = 0x999999;  // multiplied over the window; -1 = `windowImage`
  ImageObject windowImage;
  int textMode = 1;         // `textmode`: 0 switches the text display off
  int eraseMode = 1;        // `erasetextwindow`: picture commands remove the window
  int keepForStanding = 0;  // `erasetextwindow 2`: `ld` and `cl` leave it
  int shadow = 1;
  int lookbackActive = 0;
};

struct ScreenModel {
  DirtyRect dirtyRect;

  // `bgalia`: x = -1 means the background covers the screen from 0, 0.
  int bgAreaX = -1, bgAreaY = 0, bgAreaWidth = 0, bgAreaHeight = 0;
  std::string backgroundTag;  // the last `bg` argument

  std::array<StandingPicture, 3> standing;  // left, centre, right
  int underline = -1;                       // base line of the standing pictures; -1 = the screen height
  int humanz = 127;
  int keepStandingOnHide = 0;  // `noteraseman`

  std::array<Sprite, kSpriteCount> sprites;
  int allSpritesHidden = 0;
  SpriteFont spriteFont;

  int monocroOn = 0;
  int monocroRed = 0, monocroGreen = 0, monocroBlue = 0;
  int negaMode = 0;    // 0 off, 1 invert before the monochrome filter, 2 after it
  int windowBack = 0;  // filters and text window right above the standing pictures

  std::array<BarSlot, kBarSlots> bars;
  std::array<NumberSlot, kNumberSlots> numbers;

  TextWindowLayer textWindow;

  int menuPeloMode = 0;  // `mode_pelo`
  int menuShown = 0;     // the right-click menu is on screen
};

}  // namespace qandor
