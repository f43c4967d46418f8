// State of the graphics subsystem: screen surfaces and the screen model.
// The picture work extends this struct.
#pragma once

#include <cstdint>

#include "graphics/EffectState.h"
#include "graphics/ImageObject.h"
#include "graphics/ScreenModel.h"
#include "platform/Platform.h"

namespace qandor {

struct GraphicsState {
  // What the player sees: 24-bit blue-green-red, bottom-up rows padded to
  // 4 bytes, screenWidth by screenHeight. Effects write into it.
  ImageObject displaySurface;
  // Target of the screen composition; effects bring it to displaySurface.
  ImageObject composeSurface;
  // The background picture (screen sized unless an area was set).
  ImageObject backgroundImage;
  // Work area of screen size (centring backgrounds, numbers, effect buffers).
  ImageObject scratchImage;
  int humanPos[3] = {160, 320, 480};

  // Background area, standing pictures, sprites, filters, bars, numbers and
  // the dirty rectangle, as the picture commands leave them.
  ScreenModel screen;
  EffectState effects;
};

// Creates the screen-sized surfaces, all black. Called once the screen size
// is known (start-up, and whenever the script picks another size).
void CreateScreenSurfaces(GraphicsState& graphics, int screenWidth, int screenHeight);

// The picture the window shows, for presenting and screenshots; empty until
// the screen surfaces exist.
PixelView DisplayView(const GraphicsState& graphics);

}  // namespace qandor
