/*
 * Gives the four working pictures one common screen size; a repeated call replaces them, since
 * CreateSurface frees the old picture and its tag first.
 */
#include "core/GraphicsState.h"

namespace qandor {

void CreateScreenSurfaces(GraphicsState& graphics, int screenWidth, int screenHeight) {
  graphics.displaySurface.CreateSurface(screenWidth, screenHeight);
  graphics.composeSurface.CreateSurface(screenWidth, screenHeight);
  graphics.backgroundImage.CreateSurface(screenWidth, screenHeight);
  graphics.scratchImage.CreateSurface(screenWidth, screenHeight);
}

PixelView DisplayView(const GraphicsState& graphics) { return graphics.displaySurface.dib.View(); }

}  // namespace qandor
