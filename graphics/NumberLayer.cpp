/*
 * Draws a number slot as text into the composed picture with smoothed edges. DrawNumber formats
 * the value, has RenderNumberText draw it enlarged, shrinks that through ReducedCoverage and
 * passes the result to BlendCoverage. The work image and the coverage map live only for one call;
 * the glyph rasteriser is shared through the interpreter's glyph cache.
 */
#include "graphics/NumberLayer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/Interpreter.h"
#include "glyphs/GlyphRasteriser.h"
#include "glyphs/MulTable.h"

namespace qandor {

namespace {
constexpr const char* kNumberFace = "ＭＳ ゴシック";
}  // namespace

// The weights add up to 16, so a fully white block gives 4080 / 16 = 255, and one with only its
// centre lit gives 1020 / 16 = 63. Nothing is bounds-checked: `work` must hold rows up to 3j + 2.
uint8_t ReducedCoverage(const std::vector<uint8_t>& work, int workWidth, int i, int j) {
  auto at = [&](int dx, int dy) {
    return static_cast<int>(work[static_cast<size_t>(3 * j + dy) * workWidth + 3 * i + dx]);
  };
  const int sum = at(0, 0) + 2 * at(1, 0) + at(2, 0) + 2 * at(0, 1) + 4 * at(1, 1) + 2 * at(2, 1) + at(0, 2) +
                  2 * at(1, 2) + at(2, 2);
  return static_cast<uint8_t>(sum / 16);
}

void BlendCoverage(const std::vector<uint8_t>& coverage, int width, int height, uint32_t colour,
                   ImageObject& target, const Rect& clip, int x, int y) {
  if (!target.dib.bits() || target.dib.BitCount() != 24) return;
  // Lowest byte first, because 24-bit DIB pixels are stored blue, green, red.
  const int channel[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                          static_cast<int>((colour >> 16) & 0xFF)};
  // The drawn area is the overlap of clip, target and map. With x = -5 drawing starts at target
  // column 0 and map column 5; an empty overlap writes nothing.
  const int left = std::max({clip.left, 0, x});
  const int top = std::max({clip.top, 0, y});
  const long long right = std::min<long long>({clip.right, target.dib.width - 1LL, x + width - 1LL});
  const long long bottom = std::min<long long>({clip.bottom, target.dib.height - 1LL, y + height - 1LL});
  for (long long ty = top; ty <= bottom; ++ty) {
    uint8_t* p = target.dib.Row(static_cast<int>(ty)) + 3 * left;
    const uint8_t* c = coverage.data() + static_cast<size_t>(ty - y) * width + (left - x);
    for (long long tx = left; tx <= right; ++tx, p += 3, ++c) {
      if (*c == 0) continue;
      for (int k = 0; k < 3; ++k)
        p[k] = static_cast<uint8_t>(std::min(255, mulTable[p[k]][255 - *c] + mulTable[channel[k]][*c]));
    }
  }
}

bool RenderNumberText(Interpreter& in, const char* text, int charWidth, int charHeight,
                      std::vector<uint8_t>& work) {
  FontSpec font;
  font.face = kNumberFace;
  font.height = 3 * charHeight;
  font.width = 3 * charWidth;
  GlyphRasteriser& rasteriser = in.text.glyphCache.rasteriser();
  // The limit applies to the tripled size, so a cell size DrawNumber lets through can still be
  // refused here; `work` is then left unchanged.
  if (font.height > kMaxFontPixels || font.width > kMaxFontPixels || !rasteriser.HasFace(font)) return false;
  CoverageMap canvas(9 * charWidth, 3 * charHeight);
  rasteriser.DrawText(font, text, canvas, 0, 0);
  work = std::move(canvas.pixels);
  return true;
}

void DrawNumber(Interpreter& in, const NumberSlot& slot, const Rect& clip) {
  // Done before the multiplications below, which size the buffers from these values.
  if (slot.charWidth <= 0 || slot.charHeight <= 0 || slot.charWidth > kMaxFontPixels ||
      slot.charHeight > kMaxFontPixels)
    return;
  char text[16];
  // Pads on the left to three characters, so 7 sits in the last cell. The work image is three
  // cells wide.
  std::snprintf(text, sizeof text, "%3d", slot.value);
  const int width = 3 * slot.charWidth, height = slot.charHeight;
  std::vector<uint8_t> work;
  const int workWidth = 9 * slot.charWidth, workHeight = 3 * slot.charHeight;
  // The size test covers the unchecked reads in ReducedCoverage. A cell of 8 x 16 needs 72 x 48
  // bytes and reduces to a map of 24 x 16.
  if (!RenderNumberText(in, text, slot.charWidth, slot.charHeight, work) ||
      work.size() < static_cast<size_t>(workWidth) * workHeight)
    return;
  std::vector<uint8_t> coverage(static_cast<size_t>(width) * height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      coverage[static_cast<size_t>(j) * width + i] = ReducedCoverage(work, workWidth, i, j);
  BlendCoverage(coverage, width, height, static_cast<uint32_t>(slot.colour), in.graphics.composeSurface, clip,
                slot.x, slot.y);
}

}  // namespace qandor
