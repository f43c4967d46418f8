/*
 * Sizes and clears the two glyph layers and hands out a view that owns nothing; Resize may
 * reallocate both vectors, so a view taken before it must not be used afterwards.
 */
#include "glyphs/GlyphBuffers.h"

#include <algorithm>

namespace qandor {

void GlyphLayers::Resize(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  coverage.assign(static_cast<size_t>(width) * height, 0);
  // Colour rows are padded to 4 bytes: a width of 5 takes 16 bytes, not 15.
  colour.assign(static_cast<size_t>(BgrStride(width)) * height, 0);
}

void GlyphLayers::Clear() {
  std::fill(coverage.begin(), coverage.end(), 0);
  std::fill(colour.begin(), colour.end(), 0);
}

GlyphLayerView GlyphLayers::View() {
  GlyphLayerView view;
  view.coverage = coverage.data();
  view.colour = BgrSurface{colour.data(), BgrStride(width), width, height};
  return view;
}

}  // namespace qandor
