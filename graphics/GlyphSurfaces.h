// Glyph drawing targets made from the engine's pictures.
#pragma once

#include "core/ImageObject.h"
#include "glyphs/GlyphBuffers.h"

namespace qandor {

// The pixels of a 24-bit picture as a glyph target; empty (no bits) for a
// picture of another depth or none, which the glyph drawing then leaves alone.
inline BgrSurface SurfaceOf(ImageObject& image) {
  DibSurface& dib = image.dib;
  if (!dib.HoldsPicture() || dib.BitCount() != 24 || !dib.bits()) return {};
  return BgrSurface{dib.bits(), dib.stride, dib.width, dib.height};
}

}  // namespace qandor
