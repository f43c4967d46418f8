/*
 * Turns character cells, numbers and ruby into pixels on a picture. Cells and whole strings are
 * rasterised at three times their size, reduced to coverage and kept as prepared cells, so a
 * repeated draw only looks up and blends. Cells are found by style and then by code, strings by
 * one flat key; both add to one byte count, and passing the limit empties both stores. Ruby
 * bypasses the cache and writes white pixels straight to the target.
 */
#include "glyphs/GlyphCache.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "glyphs/GlyphBlend.h"

namespace qandor {
namespace {

// Beyond this many bytes of cached coverage the cache starts over.
constexpr size_t kMaxCacheBytes = 64u << 20;

bool DrawableCell(const CellStyle& style) {
  return style.width > 0 && style.height > 0 && style.width <= kMaxCellSide && style.height <= kMaxCellSide;
}

// The union of the work image with itself one pixel to the right: the same
// as drawing the text a second time one pixel further right over it.
void DoubleStrike(CoverageMap& work) {
  for (int y = 0; y < work.height; ++y) {
    uint8_t* row = &work.pixels[static_cast<size_t>(y) * work.width];
    // Goes from right to left so that row[x - 1] still holds its old value; the other way round,
    // one bright pixel would smear to the end of the row.
    for (int x = work.width - 1; x > 0; --x) row[x] = std::max(row[x], row[x - 1]);
  }
}

}  // namespace

void RasteriseCell(GlyphRasteriser& rasteriser, const CellStyle& style, uint8_t first, uint8_t second,
                   CoverageMap& work, CoverageMap& coverage) {
  if (!DrawableCell(style)) {
    coverage = CoverageMap();
    return;
  }
  int workWidth = 3 * style.width, workHeight = 3 * style.height;
  // The work image lives on between cells and only ever grows; the cell is
  // drawn into its top-left corner after the whole image is cleared.
  if (work.width < workWidth || work.height < workHeight) {
    work = CoverageMap(std::max(work.width, workWidth), std::max(work.height, workHeight));
  } else {
    std::fill(work.pixels.begin(), work.pixels.end(), 0);
  }
  const char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
  // A zero second byte marks a lone single-byte character, so the text is then one byte long.
  std::string_view text(bytes, second == 0 ? 1 : 2);
  FontSpec font;
  font.face = style.face;
  font.bold = style.bold;
  font.vertical = style.vertical;
  if (style.vertical) {
    font.height = 3 * style.width;
    font.width = 3 * style.height / 2;
    rasteriser.DrawText(font, text, work, workWidth, 0);
  } else {
    // In a fixed-pitch face a 24 x 24 cell gives a font 72 high and 36 wide, so one double-byte or
    // two single-byte characters fill the 72 work pixels.
    font.height = 3 * style.height;
    font.width = 3 * style.width / 2;
    rasteriser.DrawText(font, text, work, 0, 0);
  }
  if (style.bold) DoubleStrike(work);
  ReduceCoverage(work, style.width, style.height, coverage);
}

GlyphCache::Slot& GlyphCache::SlotFor(const CellStyle& style) {
  // The size check covers the empty list, where lastSlot_ is 0 but there is no slot to look at.
  if (lastSlot_ < slots_.size() && slots_[lastSlot_].style == style) return slots_[lastSlot_];
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].style == style) {
      lastSlot_ = i;
      return slots_[i];
    }
  }
  slots_.push_back(Slot{style, {}});
  lastSlot_ = slots_.size() - 1;
  return slots_.back();
}

const PreparedCell& GlyphCache::Prepared(const CellStyle& style, uint8_t first, uint8_t second) {
  // Emptying happens before the lookup, so the entry returned below survives this call. A later
  // call to Prepared or Text may empty the cache, so callers must not keep the reference across
  // one.
  if (bytes_ > kMaxCacheBytes) Clear();
  Slot& slot = SlotFor(style);
  // Bytes 0x82 and 0xA0 make 0x82A0; a lone 0x41 makes 0x4100.
  uint16_t code = static_cast<uint16_t>(first << 8 | second);
  auto it = slot.cells.find(code);
  if (it != slot.cells.end()) return it->second;
  CoverageMap coverage;
  RasteriseCell(rasteriser_, style, first, second, work_, coverage);
  ++cellsRasterised_;
  // Seven bytes per pixel: one of coverage and three in each of the two per-channel copies, plus a
  // flat 64 for the entry itself.
  bytes_ += coverage.pixels.size() * 7 + 64;
  return slot.cells.emplace(code, PrepareCell(std::move(coverage))).first->second;
}

const PreparedCell& GlyphCache::Text(const FontSpec& font, std::string_view sjis, int width, int height) {
  if (bytes_ > kMaxCacheBytes) Clear();
  // The text goes last in the key because it can hold any byte, even '|' as the second half of a
  // double-byte character.
  std::string key = font.face;
  for (int v :
       {font.height, font.width, int(font.bold), int(font.vertical), int(font.antialias), width, height})
    key += '|' + std::to_string(v);
  key += '|';
  key.append(sjis);
  auto it = texts_.find(key);
  if (it != texts_.end()) return it->second;
  CoverageMap coverage;
  // Sizes out of range leave the coverage empty, and that empty result is cached like any other.
  if (width > 0 && height > 0 && width <= kMaxCellSide && height <= kMaxCellSide) {
    // The work image is the larger of the reduced area and what the font
    // needs, as a fill of the font's size would make it.
    int workWidth = std::max(3 * width, font.vertical ? font.height : 0);
    int workHeight = std::max(3 * height, font.vertical ? 0 : font.height);
    CoverageMap work(std::min(workWidth, 3 * kMaxCellSide), std::min(workHeight, 3 * kMaxCellSide));
    rasteriser_.DrawText(font, sjis, work, font.vertical ? 3 * width : 0, 0);
    ReduceCoverage(work, width, height, coverage);
  }
  // Counted while the coverage and the key still hold their data; the next statement moves both
  // away.
  bytes_ += coverage.pixels.size() * 7 + key.size() + 64;
  return texts_.emplace(std::move(key), PrepareCell(std::move(coverage))).first->second;
}

void GlyphCache::Clear() {
  texts_.clear();
  slots_.clear();
  lastSlot_ = 0;
  bytes_ = 0;
}

void DrawGlyph(GlyphCache& cache, const CellStyle& style, uint8_t first, uint8_t second, Rgb colour,
               bool shadow, const BgrSurface& target, const GlyphLayerView* layers, int x, int y) {
  BlendPreparedGlyph(cache.Prepared(style, first, second), colour, shadow, target, layers, x, y);
}

void DrawNumber(GlyphCache& cache, int value, int charWidth, int charHeight, Rgb colour,
                const BgrSurface& target, int x, int y) {
  char text[16];
  // Numbers are padded on the left, so 7 becomes two spaces and a 7. With charWidth 8 the work
  // image is 72 wide, room for three digits of 24 each; what runs past that is clipped.
  std::snprintf(text, sizeof text, "%3d", value);
  FontSpec font;
  font.face = "ＭＳ ゴシック";
  font.height = 3 * charHeight;
  font.width = 3 * charWidth;
  const PreparedCell& cell = cache.Text(font, text, 3 * charWidth, charHeight);
  BlendPreparedGlyph(cell, colour, false, target, nullptr, x, y);
}

Rect DrawRuby(GlyphRasteriser& rasteriser, const CellStyle& style, std::string_view ruby,
              const BgrSurface& target, int x, int y) {
  FontSpec font;
  font.face = style.face;
  font.height = style.height / 2;
  font.width = style.width / 4;
  font.bold = style.bold;
  font.vertical = style.vertical;
  font.antialias = false;
  Rect drawn;
  if (!DrawableCell(style) || !target.bits) return drawn;
  // The length has to be known first, because it sets the canvas size along the text direction.
  int advance = rasteriser.TextAdvance(font, ruby);
  if (advance <= 0 || font.height <= 0 || advance > 16 * kMaxCellSide) return drawn;
  CoverageMap canvas = style.vertical ? CoverageMap(font.height, advance) : CoverageMap(advance, font.height);
  rasteriser.DrawText(font, ruby, canvas, style.vertical ? font.height : 0, 0);
  int left = style.vertical ? x - font.height : x;
  int top = y - style.height / 2;
  for (int j = 0; j < canvas.height; ++j) {
    int ty = top + j;
    if (ty < 0 || ty >= target.height) continue;
    for (int i = 0; i < canvas.width; ++i) {
      int tx = left + i;
      // A pixel is either set to white or left as it was; nothing is blended.
      if (tx < 0 || tx >= target.width || canvas.At(i, j) < 128) continue;
      uint8_t* p = target.PixelAt(tx, ty);
      p[0] = p[1] = p[2] = 255;
    }
  }
  drawn.left = std::max(left, 0);
  drawn.top = std::max(top, 0);
  // The corners are inclusive, hence the - 1. Ruby wholly off the target ends up with right < left
  // or bottom < top.
  drawn.right = std::min(left + canvas.width, target.width) - 1;
  drawn.bottom = std::min(top + canvas.height, target.height) - 1;
  return drawn;
}

}  // namespace qandor
