// SdlPlatform's cursor: a game's cursor file shown over the game's screen,
// SDL's own cursor elsewhere.
#include <SDL.h>

#include "platform/CursorDecoder.h"
#include "platform/Paths.h"
#include "platform/sdl/SdlPlatform.h"

namespace qandor {

bool SdlPlatform::SetCursorImage(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  auto image = DecodeCursorFile(bytes);
  if (!image) return false;
  // The surface borrows the pixels of image, so image must outlive it; the cursor no longer needs
  // the surface once made.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->argb.data(), image->width, image->height,
                                                            32, image->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image->hotX, image->hotY);
  SDL_FreeSurface(surface);
  if (!cursor) return false;
  // The old cursor goes only when the new one exists, so a failed load leaves it in place.
  // Clearing also resets customCursorShown_, which lets UpdateCursorFor set the new cursor if the
  // pointer is inside.
  ClearCursorImage();
  customCursor_ = cursor;
  UpdateCursorFor(GetPointer());
  return true;
}

void SdlPlatform::ClearCursorImage() {
  if (!customCursor_) return;
  SDL_SetCursor(SDL_GetDefaultCursor());
  SDL_FreeCursor(customCursor_);
  customCursor_ = nullptr;
  customCursorShown_ = false;
}

void SdlPlatform::UpdateCursorFor(Point gamePointer) {
  if (!customCursor_) return;
  bool inside = StrictlyInsideScreen(gamePointer, screenW_, screenH_);
  // SDL is called only when the pointer crosses the screen's edge.
  if (inside == customCursorShown_) return;
  SDL_SetCursor(inside ? customCursor_ : SDL_GetDefaultCursor());
  customCursorShown_ = inside;
}

}  // namespace qandor
