/*
 * Does the per-pixel work of laying anti-aliased glyphs over 24-bit BGR pictures. A work image at
 * three times the size is reduced to a coverage cell, BlendGlyph lays that cell on the target and
 * can record it in the layers, and DrawGlyphLayers repeats the blend from those layers later. Both
 * must keep the same arithmetic and left-to-right order, or text would look different after an
 * area is redrawn.
 */
#include "text/GlyphBlend.h"

#include <algorithm>

namespace qandor {
namespace {

// `g` is the glyph colour already multiplied by the coverage, so only the background is scaled
// here. For d = 100, c = 51 and white text, 100 * 204 / 255 = 80 plus g = 51 gives 131.
inline uint8_t BlendChannel(uint8_t d, unsigned c, uint8_t g) {
  unsigned v = MulDiv255(d, 255 - c) + g;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// Blends black at coverage `c`; black adds nothing, so scaling what is kept is enough.
inline void Darken(uint8_t* p, unsigned c) {
  unsigned keep = 255 - c;
  p[0] = MulDiv255(p[0], keep);
  p[1] = MulDiv255(p[1], keep);
  p[2] = MulDiv255(p[2], keep);
}

// Weighted 3 x 3 sum of three rows starting at column x (all inside).
inline unsigned BlockSum(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int x) {
  return r0[x] + 2u * r0[x + 1] + r0[x + 2] + 2u * r1[x] + 4u * r1[x + 1] + 2u * r1[x + 2] +
         r2[x] + 2u * r2[x + 1] + r2[x + 2];
}

}  // namespace

void ReduceCoverageFrom(const CoverageMap& work, int x0, int y0, int width, int height,
                        CoverageMap& out) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  // Tested once for the whole cell, so that the fast loop can read through raw pointers without
  // checks. A cell 26 wide needs 78 work columns from x0; with 77 the slow path runs.
  bool inside = x0 >= 0 && y0 >= 0 && x0 + 3 * width <= work.width &&
                y0 + 3 * height <= work.height;
  for (int j = 0; j < height; ++j) {
    uint8_t* dst = &out.pixels[static_cast<size_t>(j) * width];
    if (inside) {
      const uint8_t* r0 = &work.pixels[static_cast<size_t>(y0 + 3 * j) * work.width + x0];
      const uint8_t* r1 = r0 + work.width;
      const uint8_t* r2 = r1 + work.width;
      // The nine weights add up to 16, so full coverage gives 16 * 255 / 16 = 255 and the result
      // fits a byte.
      for (int i = 0; i < width; ++i) dst[i] = static_cast<uint8_t>(BlockSum(r0, r1, r2, 3 * i) / 16);
      continue;
    }
    // A work image smaller than the cell reads as black beyond its edges.
    for (int i = 0; i < width; ++i) {
      // Same weights as BlockSum. The divisor stays 16 when samples are skipped: with only the
      // left column inside at full coverage, the result is 4 * 255 / 16 = 63.
      static constexpr unsigned kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
      unsigned sum = 0;
      for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
          int sx = x0 + 3 * i + dx, sy = y0 + 3 * j + dy;
          if (sx >= 0 && sy >= 0 && sx < work.width && sy < work.height)
            sum += kWeights[dy][dx] * work.At(sx, sy);
        }
      }
      dst[i] = static_cast<uint8_t>(sum / 16);
    }
  }
}

void ReduceCoverage(const CoverageMap& work, int width, int height, CoverageMap& out) {
  ReduceCoverageFrom(work, 0, 0, width, height, out);
}

void BlendGlyph(const CoverageMap& cell, Rgb colour, bool shadow, const BgrSurface& target,
                const GlyphLayerView* layers, int x, int y) {
  if (!target.bits) return;
  for (int j = 0; j < cell.height; ++j) {
    int ty = y + j;
    if (ty < 0 || ty >= target.height) continue;
    const uint8_t* cov = &cell.pixels[static_cast<size_t>(j) * cell.width];
    for (int i = 0; i < cell.width; ++i) {
      int tx = x + i;
      unsigned c = cov[i];
      if (tx >= 0 && tx < target.width) {
        uint8_t* d = target.PixelAt(tx, ty);
        uint8_t gb = MulDiv255(colour.blue, c), gg = MulDiv255(colour.green, c),
                gr = MulDiv255(colour.red, c);
        // The layers are written even where the coverage is 0, so a new cell wipes what an older
        // one left there. They are indexed by target coordinates and must be at least as large as
        // the target.
        if (layers) {
          *layers->CoverageAt(tx, ty) = static_cast<uint8_t>(c);
          uint8_t* l = layers->colour.PixelAt(tx, ty);
          l[0] = gb;
          l[1] = gg;
          l[2] = gr;
        }
        if (c != 0) {
          d[0] = BlendChannel(d[0], c, gb);
          d[1] = BlendChannel(d[1], c, gg);
          d[2] = BlendChannel(d[2], c, gr);
        }
      }
      // The shadow has its own range test because a pixel at column -1 still darkens column 0. It
      // falls before the next pixel is blended, so the glyph covers its own shadow, and the last
      // column darkens one column beyond the cell.
      if (shadow && c != 0 && tx + 1 >= 0 && tx + 1 < target.width) Darken(target.PixelAt(tx + 1, ty), c);
    }
  }
}

void DrawGlyphLayers(const GlyphLayerView& layers, bool shadow, const BgrSurface& target,
                     int left, int top, int right, int bottom) {
  if (!target.bits || !layers.coverage) return;
  int w = std::min(target.width, layers.colour.width);
  int h = std::min(target.height, layers.colour.height);
  // All four edges are inclusive, hence the - 1 on the right and bottom limits.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, w - 1);
  bottom = std::min(bottom, h - 1);
  // A glyph just left of the area still casts its shadow into it, so the
  // result does not depend on where a dirty rectangle begins.
  int first = left > 0 ? left - 1 : left;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* cov = layers.CoverageAt(0, y);
    const uint8_t* col = layers.colour.PixelAt(0, y);
    uint8_t* d = target.PixelAt(0, y);
    for (int x = first; x <= right; ++x) {
      unsigned c = cov[x];
      if (c == 0) continue;
      uint8_t* p = d + 3 * x;
      if (x >= left) {
        const uint8_t* g = col + 3 * x;
        p[0] = BlendChannel(p[0], c, g[0]);
        p[1] = BlendChannel(p[1], c, g[1]);
        p[2] = BlendChannel(p[2], c, g[2]);
      }
      if (shadow && x + 1 <= right) Darken(p + 3, c);
    }
  }
}

void TintRect(const BgrSurface& target, int left, int top, int right, int bottom, Rgb colour) {
  if (!target.bits) return;
  // The edges are inclusive and the size is capped to the target, so DrawMenuBackdrop can pass the
  // screen size itself as right and bottom. Each channel is multiplied: a tint of 153 turns 255
  // into 153 and 100 into 60.
  int width = std::min(right - left + 1, target.width);
  int height = std::min(bottom - top + 1, target.height);
  if (width < 1 || height < 1) return;
  int x0 = std::max(left, 0), y0 = std::max(top, 0);
  int x1 = std::min(left + width, target.width), y1 = std::min(top + height, target.height);
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = target.PixelAt(x0, y);
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = MulDiv255(colour.blue, p[0]);
      p[1] = MulDiv255(colour.green, p[1]);
      p[2] = MulDiv255(colour.red, p[2]);
    }
  }
}

}  // namespace qandor
