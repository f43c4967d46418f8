// The arithmetic of glyph drawing, as pure functions over buffers: the 3 x 3
// reduction of the white-on-black work image to coverage, the blending of the
// text colour over a picture with the one-pixel shadow, the redraw of the
// glyph layers and the menu backdrop tint.
#pragma once

#include <cstdint>
#include <vector>

#include "glyphs/GlyphBuffers.h"
#include "glyphs/MulTable.h"

namespace qandor {

// Reduces the work image to width x height coverage values: each target pixel
// takes the 3 x 3 block at (3i, 3j) with weights 1 at the corners, 2 at the
// edge centres and 4 at the centre, divided by 16. The work image must be at
// least 3 x width by 3 x height; `out` is resized.
void ReduceCoverage(const CoverageMap& work, int width, int height, CoverageMap& out);

// Same reduction of the block of `work` starting at work pixel (x0, y0).
void ReduceCoverageFrom(const CoverageMap& work, int x0, int y0, int width, int height, CoverageMap& out);

// Blends one cell's coverage in `colour` over `target` with its top-left
// corner at (x, y): each channel d becomes min(255, d x (255 - c) / 255 + g)
// with g = colour x c / 255. With `layers`, c goes into the coverage layer and
// g into the colour layer at the same pixel (overwriting what was there). With
// `shadow`, after each pixel the pixel to its right is multiplied by
// (255 - c), before that pixel's own blending. Pixels outside the target (and
// the layers, which are the target's size) are left alone.
void BlendGlyph(const CoverageMap& cell, Rgb colour, bool shadow, const BgrSurface& target,
                const GlyphLayerView* layers, int x, int y);

// A cell's coverage laid out for fast blending, made once per cached glyph:
// each pixel's coverage and its left neighbour's repeated for the three
// channels, and per row the pixels [first, last) that blending can change.
struct PreparedCell {
  CoverageMap coverage;
  std::vector<uint8_t> cover3;
  std::vector<uint8_t> left3;
  std::vector<uint16_t> first, last;
};
PreparedCell PrepareCell(CoverageMap coverage);

// BlendGlyph of a prepared cell.
void BlendPreparedGlyph(const PreparedCell& cell, Rgb colour, bool shadow, const BgrSurface& target,
                        const GlyphLayerView* layers, int x, int y);

// Draws the glyph layers again over `target` inside the inclusive rectangle
// (left, top, right, bottom), clipped to the target: every pixel with coverage
// c > 0 becomes min(255, d x (255 - c) / 255 + layer colour); with `shadow`,
// the pixel to its right, if inside the rectangle, is then multiplied by
// (255 - c). Callers widen the rectangle where the shadow must reach past it.
void DrawGlyphLayers(const GlyphLayerView& layers, bool shadow, const BgrSurface& target, int left, int top,
                     int right, int bottom);

// Multiplies every pixel of a rectangle of `target` by `colour` per channel
// (the menu backdrop). The rectangle is left, top and min(right - left + 1,
// target width) by min(bottom - top + 1, target height) pixels, cut to the
// target; nothing happens when either size is below 1.
void TintRect(const BgrSurface& target, int left, int top, int right, int bottom, Rgb colour);

}  // namespace qandor
