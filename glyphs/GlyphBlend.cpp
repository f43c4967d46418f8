#include "glyphs/GlyphBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qandor {
namespace {

inline uint8_t BlendChannel(uint8_t d, unsigned c, uint8_t g) {
  unsigned v = MulDiv255(d, 255 - c) + g;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

inline uint8_t Mul(unsigned a, unsigned b) { return static_cast<uint8_t>(MulDiv255(a, b)); }

inline void Darken(uint8_t* p, unsigned c) {
  unsigned keep = 255 - c;
  p[0] = Mul(p[0], keep);
  p[1] = Mul(p[1], keep);
  p[2] = Mul(p[2], keep);
}

// Weighted 3 x 3 sum of three rows starting at column x (all inside).
inline unsigned BlockSum(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int x) {
  return r0[x] + 2u * r0[x + 1] + r0[x + 2] + 2u * r1[x] + 4u * r1[x + 1] + 2u * r1[x + 2] + r2[x] +
         2u * r2[x + 1] + r2[x + 2];
}

}  // namespace

void ReduceCoverageFrom(const CoverageMap& work, int x0, int y0, int width, int height, CoverageMap& out) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  bool inside = x0 >= 0 && y0 >= 0 && x0 + 3 * width <= work.width && y0 + 3 * height <= work.height;
  for (int j = 0; j < height; ++j) {
    uint8_t* dst = &out.pixels[static_cast<size_t>(j) * width];
    if (inside) {
      const uint8_t* r0 = &work.pixels[static_cast<size_t>(y0 + 3 * j) * work.width + x0];
      const uint8_t* r1 = r0 + work.width;
      const uint8_t* r2 = r1 + work.width;
      for (int i = 0; i < width; ++i) dst[i] = static_cast<uint8_t>(BlockSum(r0, r1, r2, 3 * i) / 16);
      continue;
    }
    // A work image smaller than the cell reads as black beyond its edges.
    for (int i = 0; i < width; ++i) {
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

namespace {

// Pixels blended per pass of the kernel; the colour pattern of a pass lives
// on the stack.
constexpr int kPassPixels = 256;

// Blends `bytes` target bytes (a multiple of 3, whole pixels): each byte d
// becomes (d x (255 - l) / 255) x (255 - c) / 255 + t x c / 255 with c its
// pixel's coverage, l the coverage of the pixel to its left (no l without
// shadow) and t the colour channel. The sum never exceeds 255, so no clamp
// is needed. The last term goes to g when given (the colour layer).
template <bool kShadow, bool kLayer>
void BlendBytesWith(uint8_t* __restrict d, const uint8_t* __restrict c, const uint8_t* __restrict l,
                    const uint8_t* __restrict t, uint8_t* __restrict g, int bytes) {
  int k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
  // a x b / 255 truncated in 16-bit lanes: a x b < 65536, and so is the sum
  // with the rounding terms.
  auto mul = [&](__m128i a, __m128i b) {
    __m128i m = _mm_mullo_epi16(a, b);
    return _mm_srli_epi16(_mm_add_epi16(m, _mm_add_epi16(_mm_srli_epi16(m, 8), one)), 8);
  };
  auto blend = [&](__m128i dv, __m128i cv, __m128i lv, __m128i tv, __m128i& gv) {
    gv = mul(tv, cv);
    if (kShadow) dv = mul(dv, _mm_sub_epi16(full, lv));
    return _mm_add_epi16(mul(dv, _mm_sub_epi16(full, cv)), gv);
  };
  auto load16 = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  auto load8 = [](const uint8_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
  for (; k + 16 <= bytes; k += 16) {
    __m128i d8 = load16(d + k), c8 = load16(c + k), t8 = load16(t + k);
    __m128i l8 = kShadow ? load16(l + k) : zero;
    __m128i glo, ghi;
    __m128i lo = blend(_mm_unpacklo_epi8(d8, zero), _mm_unpacklo_epi8(c8, zero), _mm_unpacklo_epi8(l8, zero),
                       _mm_unpacklo_epi8(t8, zero), glo);
    __m128i hi = blend(_mm_unpackhi_epi8(d8, zero), _mm_unpackhi_epi8(c8, zero), _mm_unpackhi_epi8(l8, zero),
                       _mm_unpackhi_epi8(t8, zero), ghi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(lo, hi));
    if (kLayer) _mm_storeu_si128(reinterpret_cast<__m128i*>(g + k), _mm_packus_epi16(glo, ghi));
  }
  if (k + 8 <= bytes) {
    __m128i gv;
    __m128i v = blend(_mm_unpacklo_epi8(load8(d + k), zero), _mm_unpacklo_epi8(load8(c + k), zero),
                      kShadow ? _mm_unpacklo_epi8(load8(l + k), zero) : zero,
                      _mm_unpacklo_epi8(load8(t + k), zero), gv);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(v, zero));
    if (kLayer) _mm_storel_epi64(reinterpret_cast<__m128i*>(g + k), _mm_packus_epi16(gv, zero));
    k += 8;
  }
#endif
  for (; k < bytes; ++k) {
    uint8_t gk = Mul(t[k], c[k]);
    uint8_t dk = kShadow ? Mul(d[k], 255 - l[k]) : d[k];
    d[k] = static_cast<uint8_t>(Mul(dk, 255 - c[k]) + gk);
    if (kLayer) g[k] = gk;
  }
}

void BlendBytes(uint8_t* d, const uint8_t* c, const uint8_t* l, const uint8_t* t, uint8_t* g, int bytes) {
  if (l && g) BlendBytesWith<true, true>(d, c, l, t, g, bytes);
  else if (l) BlendBytesWith<true, false>(d, c, l, t, g, bytes);
  else if (g) BlendBytesWith<false, true>(d, c, l, t, g, bytes);
  else BlendBytesWith<false, false>(d, c, l, t, g, bytes);
}

}  // namespace

PreparedCell PrepareCell(CoverageMap coverage) {
  PreparedCell cell;
  int w = std::max(coverage.width, 0), h = std::max(coverage.height, 0);
  size_t rowBytes = static_cast<size_t>(3) * w;
  cell.cover3.assign(rowBytes * h, 0);
  cell.left3.assign(rowBytes * h, 0);
  cell.first.assign(h, 0);
  cell.last.assign(h, 0);
  for (int j = 0; j < h; ++j) {
    const uint8_t* cov = &coverage.pixels[static_cast<size_t>(j) * w];
    uint8_t* c3 = &cell.cover3[rowBytes * j];
    uint8_t* l3 = &cell.left3[rowBytes * j];
    int firstInk = -1, lastInk = -1;
    for (int i = 0; i < w; ++i) {
      c3[3 * i] = c3[3 * i + 1] = c3[3 * i + 2] = cov[i];
      uint8_t left = i > 0 ? cov[i - 1] : 0;
      l3[3 * i] = l3[3 * i + 1] = l3[3 * i + 2] = left;
      if (cov[i]) {
        if (firstInk < 0) firstInk = i;
        lastInk = i;
      }
    }
    // A pixel changes when it or its left neighbour has coverage.
    if (firstInk >= 0) {
      cell.first[j] = static_cast<uint16_t>(firstInk);
      cell.last[j] = static_cast<uint16_t>(std::min(lastInk + 2, w));
    }
  }
  cell.coverage = std::move(coverage);
  return cell;
}

void BlendPreparedGlyph(const PreparedCell& cell, Rgb colour, bool shadow, const BgrSurface& target,
                        const GlyphLayerView* layers, int x, int y) {
  const CoverageMap& coverage = cell.coverage;
  int w = coverage.width;
  if (!target.bits || w <= 0) return;
  // Columns of the cell that fall on the target.
  int i0 = std::max(0, -x), i1 = std::min(w, target.width - x);
  uint8_t tint[3 * kPassPixels];
  for (int i = 0; i < kPassPixels; ++i) {
    tint[3 * i] = colour.blue;
    tint[3 * i + 1] = colour.green;
    tint[3 * i + 2] = colour.red;
  }
  size_t rowBytes = static_cast<size_t>(3) * w;
  for (int j = 0; j < coverage.height; ++j) {
    int ty = y + j;
    if (ty < 0 || ty >= target.height) continue;
    const uint8_t* cov = &coverage.pixels[static_cast<size_t>(j) * w];
    uint8_t* row = target.PixelAt(0, ty);
    uint8_t* lc = layers ? layers->CoverageAt(0, ty) : nullptr;
    uint8_t* lg = layers ? layers->colour.PixelAt(0, ty) : nullptr;
    int visibleEnd = std::max(i0, i1);
    int first = std::clamp<int>(cell.first[j], i0, visibleEnd);
    int last = std::clamp<int>(cell.last[j], first, visibleEnd);
    if (lc && i0 < i1) {
      // Layers take the whole row of the cell; outside the inked span they
      // are empty.
      std::memcpy(lc + x + i0, cov + i0, i1 - i0);
      std::memset(lg + 3 * (x + i0), 0, 3 * (first - i0));
      std::memset(lg + 3 * (x + last), 0, 3 * (i1 - last));
    }
    for (int i = first; i < last; i += kPassPixels) {
      int n = std::min(kPassPixels, last - i);
      size_t at = rowBytes * j + 3 * i;
      BlendBytes(row + 3 * (x + i), &cell.cover3[at], shadow ? &cell.left3[at] : nullptr, tint,
                 lg ? lg + 3 * (x + i) : nullptr, 3 * n);
    }
    // The last column's shadow falls just right of the cell.
    int after = x + w;
    if (shadow && i1 == w && after >= 0 && after < target.width && cov[w - 1]) {
      Darken(row + 3 * after, cov[w - 1]);
    }
  }
}

void BlendGlyph(const CoverageMap& cell, Rgb colour, bool shadow, const BgrSurface& target,
                const GlyphLayerView* layers, int x, int y) {
  BlendPreparedGlyph(PrepareCell(cell), colour, shadow, target, layers, x, y);
}

void DrawGlyphLayers(const GlyphLayerView& layers, bool shadow, const BgrSurface& target, int left, int top,
                     int right, int bottom) {
  if (!target.bits || !layers.coverage) return;
  int w = std::min(target.width, layers.colour.width);
  int h = std::min(target.height, layers.colour.height);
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
  int width = std::min(right - left + 1, target.width);
  int height = std::min(bottom - top + 1, target.height);
  if (width < 1 || height < 1) return;
  int x0 = std::max(left, 0), y0 = std::max(top, 0);
  int x1 = std::min(left + width, target.width), y1 = std::min(top + height, target.height);
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = target.PixelAt(x0, y);
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = Mul(colour.blue, p[0]);
      p[1] = Mul(colour.green, p[1]);
      p[2] = Mul(colour.red, p[2]);
    }
  }
}

}  // namespace qandor
