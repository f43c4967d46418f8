// Character cells as the text window draws them: rasterised once per face,
// size and code, then blended from the cache.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "glyphs/GlyphBlend.h"
#include "glyphs/GlyphBuffers.h"
#include "glyphs/GlyphRasteriser.h"
#include "platform/Platform.h"

namespace qandor {

// The look of one character cell, from the text window's settings.
struct CellStyle {
  std::string face;  // Shift-JIS face name (`fontFace`)
  int width = 0;     // `fontWidth`
  int height = 0;    // `fontHeight`
  bool bold = false;
  bool vertical = false;
  bool operator==(const CellStyle&) const = default;
};

// Cells larger than this on a side are not drawn (their 3x work image would
// not be reasonable to hold).
inline constexpr int kMaxCellSide = 1024;

// Renders the cell's two bytes (a double-byte character or two single-byte
// ones) white on black at three times the cell size: the font is
// 3 x height high with an average width of (3 x width) / 2, the sizes
// exchanged for vertical text, which is drawn from the work image's right
// edge; bold text is drawn a second time one pixel further right. The work
// image is then reduced to width x height coverage.
void RasteriseCell(GlyphRasteriser& rasteriser, const CellStyle& style, uint8_t first, uint8_t second,
                   CoverageMap& work, CoverageMap& coverage);

class GlyphCache {
 public:
  // The coverage of a cell, rasterised on first use.
  const CoverageMap& Cell(const CellStyle& style, uint8_t first, uint8_t second) {
    return Prepared(style, first, second).coverage;
  }
  // The same cell laid out for blending.
  const PreparedCell& Prepared(const CellStyle& style, uint8_t first, uint8_t second);

  // Coverage of `sjis` drawn white on black with `font` (given at three
  // times the size) at (0, 0) of a work image of 3 x width by 3 x height (in
  // vertical text from its top-right corner), reduced to width x height.
  // Cached by font, text and size: numbers are drawn at every recomposition.
  const PreparedCell& Text(const FontSpec& font, std::string_view sjis, int width, int height);

  GlyphRasteriser& rasteriser() { return rasteriser_; }
  // How many cells were rasterised (cache misses) so far.
  long cellsRasterised() const { return cellsRasterised_; }
  void Clear();

 private:
  struct Slot {
    CellStyle style;
    std::unordered_map<uint16_t, PreparedCell> cells;
  };
  Slot& SlotFor(const CellStyle& style);

  GlyphRasteriser rasteriser_;
  std::vector<Slot> slots_;
  std::unordered_map<std::string, PreparedCell> texts_;
  size_t lastSlot_ = 0;
  CoverageMap work_;  // the 3x work image, kept between cells
  size_t bytes_ = 0;
  long cellsRasterised_ = 0;
};

// Draws one character cell at pixel (x, y) of `target` in `colour`, with the
// style's font, and stores it in the glyph layers when given.
void DrawGlyph(GlyphCache& cache, const CellStyle& style, uint8_t first, uint8_t second, Rgb colour,
               bool shadow, const BgrSurface& target, const GlyphLayerView* layers, int x, int y);

// Draws a number the way number slots show it: "%3d" in "ＭＳ ゴシック",
// white on black at three times the size with a font 3 x charHeight high
// and 3 x charWidth wide per digit, regular weight, reduced over
// 3 x charWidth by charHeight pixels and blended in `colour` at (x, y),
// without shadow and outside the glyph layers.
void DrawNumber(GlyphCache& cache, int value, int charWidth, int charHeight, Rgb colour,
                const BgrSurface& target, int x, int y);

// Draws ruby text (Shift-JIS) over the base text whose first cell is at
// (x, y): in white plain pixels, not anti-aliased and not in the glyph
// layers, with a font half the cell height high and a quarter of its width
// wide, its top-left corner at (x, y - height / 2); in vertical text that
// point is the top-right corner and the ruby runs downwards. Returns the
// area drawn (inclusive corners), cut to the target, for copying to the
// window; right < left when nothing was drawn.
Rect DrawRuby(GlyphRasteriser& rasteriser, const CellStyle& style, std::string_view ruby,
              const BgrSurface& target, int x, int y);

}  // namespace qandor
