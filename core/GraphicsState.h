// State of the graphics subsystem: screen surfaces and the screen model.
// The picture work extends this struct.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ButtonState.h"
#include "core/EffectState.h"
#include "core/ImageObject.h"
#include "core/PluginState.h"
#include "core/ScreenModel.h"
#include "platform/Platform.h"

namespace qandor {

inline constexpr size_t kMaxSusieRegistrations = 50;

// Settings of the picture loader, kept for the whole run.
struct PictureLoadSettings {
  int defaultTransMode = kTransCopy;  // `transmode`: mode of tags without a mode letter
  int jpegMode = 0;                   // `jpegmode`: retry failed loads as .jpg, quietly
  // `spi`: "plug-in file|extension", lower-cased, in registration order.
  std::vector<std::string> susieRegistrations;
  // Set around loads of optional pictures (default cursors, lookback
  // buttons, pictures of a loaded game): a missing picture becomes a 2 x 2
  // black one without any message.
  int optionalLoad = 0;
  // Archived JPEG pictures are decoded from memory until that fails once.
  int jpegFromMemoryOff = 0;
};

// All pictures of the screen model together (background, standing
// pictures, sprites, the window picture) may hold at most this many bytes.
inline constexpr uint64_t kDefaultPictureBudget = uint64_t{2} << 30;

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
  PictureLoadSettings pictureLoad;
  uint64_t pictureBudget = kDefaultPictureBudget;

  // Background area, standing pictures, sprites, filters, bars, numbers and
  // the dirty rectangle, as the picture commands leave them.
  ScreenModel screen;
  EffectState effects;
  // The button-definition picture's tag (`btndef`); kept in save files.
  std::string buttonDefinitionTag;
  ButtonState buttons;
  // Layer and program plug-ins and their return slots.
  PluginHostState plugins;
};

// Creates the screen-sized surfaces, all black. Called once the screen size
// is known (start-up, and whenever the script picks another size).
void CreateScreenSurfaces(GraphicsState& graphics, int screenWidth, int screenHeight);

// The picture the window shows, for presenting and screenshots; empty until
// the screen surfaces exist.
PixelView DisplayView(const GraphicsState& graphics);

}  // namespace qandor
