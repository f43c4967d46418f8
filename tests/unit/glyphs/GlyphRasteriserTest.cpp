// The glyph rasteriser and cache: cell sizes, bold, vertical forms, ruby and odd input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glyphs/GlyphBlend.h"
#include "glyphs/GlyphCache.h"
#include "graphics/GlyphSurfaces.h"

namespace qandor {
namespace {

// The cell is 26 pixels square, the room of one two-byte character or two single bytes. The limits
// in the tests below follow from it: 13 is the middle of the cell.
CellStyle Style(bool bold = false, bool vertical = false) {
  return CellStyle{"ＭＳ ゴシック", 26, 26, bold, vertical};
}

// Splits the text into the two bytes the cache takes, with 0 as the second for a lone byte. Bytes
// after the second are ignored.
const CoverageMap& CellOf(GlyphCache& cache, const CellStyle& style, const std::string& sjis) {
  return cache.Cell(style, static_cast<uint8_t>(sjis[0]),
                    sjis.size() > 1 ? static_cast<uint8_t>(sjis[1]) : 0);
}

// The box of the inked pixels, both ends included, hence the + 1 in width and height. Left and top
// start huge and right and bottom at -1, so the first inked pixel sets all four. Without ink the
// sizes come out negative, so sum has to be looked at first.
struct Ink {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  long sum = 0;
  double cx = 0, cy = 0;  // coverage-weighted centre
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Ink InkOf(const CoverageMap& cell) {
  Ink ink;
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      int c = cell.At(x, y);
      // Faint edge pixels below a quarter of full coverage are left out, so that smoothing does
      // not widen the box.
      if (c < 64) continue;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      ink.sum += c;
      ink.cx += double(c) * x, ink.cy += double(c) * y;
    }
  }
  // Turns the weighted sums into a centre. Coverage 100 at x = 4 and 200 at x = 7 give (400 +
  // 1400) / 300 = 6. An empty cell skips the division and keeps 0.
  if (ink.sum) ink.cx /= ink.sum, ink.cy /= ink.sum;
  return ink;
}

TEST(GlyphCells, AreCellSizedCoverageWithRealInk) {
  GlyphCache cache;
  const CoverageMap& square = CellOf(cache, Style(), "■");
  ASSERT_EQ(square.width, 26);
  ASSERT_EQ(square.height, 26);
  EXPECT_EQ(square.At(13, 13), 255);  // a solid stroke reduces to full coverage
  Ink ink = InkOf(square);
  EXPECT_GT(ink.width(), 18);
  EXPECT_GT(ink.height(), 18);
  const CoverageMap& space = CellOf(cache, Style(), "　");
  EXPECT_EQ(InkOf(space).sum, 0);
}

TEST(GlyphCells, FollowTheCellSize) {
  GlyphCache cache;
  CellStyle wide{"ＭＳ ゴシック", 40, 20, false, false};
  const CoverageMap& cell = CellOf(cache, wide, "■");
  EXPECT_EQ(cell.width, 40);
  EXPECT_EQ(cell.height, 20);
  Ink ink = InkOf(cell);
  // An unstretched square in a cell 20 pixels high could not be wider than about 20, so more than
  // 28 proves the stretching.
  EXPECT_GT(ink.width(), 28);  // the glyph is stretched across like the cell
  EXPECT_LE(ink.height(), 20);
}

TEST(GlyphCache, RasterisesEachCharacterOnce) {
  GlyphCache cache;
  std::string page;
  for (int i = 0; i < 37; ++i) page += "あいうえお漢字「」。";
  std::vector<uint8_t> bits(static_cast<size_t>(BgrStride(640)) * 480, 0);
  BgrSurface screen{bits.data(), BgrStride(640), 640, 480};
  // Each character is two bytes, so i / 2 counts characters. The 370 of them stand 23 to a line,
  // 23 x 26 = 598 pixels wide, and the last line starts at 16 x 28 = 448, so the page fits on the
  // screen.
  for (size_t i = 0; i + 1 < page.size(); i += 2)
    DrawGlyph(cache, Style(), page[i], page[i + 1], Rgb{255, 255, 255}, true, screen, nullptr,
              static_cast<int>(i / 2 % 23) * 26, static_cast<int>(i / 2 / 23) * 28);
  EXPECT_EQ(cache.cellsRasterised(), 10);
  long rendered = cache.rasteriser().glyphsRendered();
  // A cell already drawn by DrawGlyph must be found again here, so the count of rendered glyphs
  // may not rise.
  const CoverageMap& again = CellOf(cache, Style(), "漢");
  EXPECT_EQ(cache.rasteriser().glyphsRendered(), rendered);
  EXPECT_GT(InkOf(again).sum, 0);
}

TEST(GlyphCache, KeepsFacesSizesAndStylesApart) {
  GlyphCache cache;
  // Against this first cell the next four differ in one thing each: bold, vertical, size and face.
  // All of them must be part of the key, or one style would be shown with another's pixels.
  CellOf(cache, Style(), "漢");
  CellOf(cache, Style(true), "漢");
  CellOf(cache, Style(false, true), "漢");
  CellOf(cache, CellStyle{"ＭＳ ゴシック", 24, 24, false, false}, "漢");
  CellOf(cache, CellStyle{"IPAPGothic", 26, 26, false, false}, "漢");
  EXPECT_EQ(cache.cellsRasterised(), 5);
  CellOf(cache, Style(true), "漢");
  EXPECT_EQ(cache.cellsRasterised(), 5);
}

TEST(GlyphBold, ThickensStrokesAndReachesFurtherRight) {
  GlyphCache cache;
  for (const char* text : {"漢", "川", "A1"}) {
    Ink regular = InkOf(CellOf(cache, Style(false), text));
    Ink bold = InkOf(CellOf(cache, Style(true), text));
    // Bold must carry over a tenth more ink. The right edge may stay equal, as a thicker stroke
    // need not reach a new column.
    EXPECT_GT(bold.sum, regular.sum * 11 / 10) << text;
    EXPECT_GE(bold.right, regular.right) << text;
  }
}

TEST(GlyphVertical, UsesTheFontsVerticalForms) {
  GlyphCache cache;
  // The long vowel mark turns from a horizontal into a vertical bar.
  Ink across = InkOf(CellOf(cache, Style(), "ー"));
  Ink down = InkOf(CellOf(cache, Style(false, true), "ー"));
  EXPECT_GT(across.width(), 3 * across.height());
  EXPECT_GT(down.height(), 3 * down.width());
  // The comma and the full stop move from the bottom left to the top right
  // of the cell.
  for (const char* mark : {"、", "。"}) {
    Ink across = InkOf(CellOf(cache, Style(), mark));
    Ink standing = InkOf(CellOf(cache, Style(false, true), mark));
    // Rows count downwards, so a centre with cy above 13 lies in the lower half of the cell.
    EXPECT_LT(across.cx, 13) << mark;
    EXPECT_GT(across.cy, 13) << mark;
    EXPECT_GT(standing.cx, 13) << mark;
    EXPECT_LT(standing.cy, 13) << mark;
  }
}

TEST(GlyphVertical, SmallKanaMoveTowardsTheTopRight) {
  GlyphCache cache;
  for (const char* kana : {"ゃ", "ッ"}) {
    Ink across = InkOf(CellOf(cache, Style(), kana));
    Ink standing = InkOf(CellOf(cache, Style(false, true), kana));
    // The margin of one pixel keeps a mere rounding difference from passing as a move.
    EXPECT_GT(standing.cx, across.cx + 1) << kana;
    EXPECT_LT(standing.cy, across.cy - 1) << kana;
  }
}

TEST(GlyphVertical, FullWidthCharactersWithoutVerticalFormsStandUpright) {
  GlyphCache cache;
  for (const char* text : {"あ", "漢", "Ａ"}) {
    // Both cells are in use at once here, so making the second must not invalidate the reference
    // to the first.
    EXPECT_EQ(CellOf(cache, Style(), text).pixels, CellOf(cache, Style(false, true), text).pixels) << text;
  }
}

TEST(GlyphVertical, HalfWidthPairsLieTurnedClockwise) {
  GlyphCache cache;
  Ink across = InkOf(CellOf(cache, Style(), "AB"));
  Ink down = InkOf(CellOf(cache, Style(false, true), "AB"));
  EXPECT_GT(across.width(), across.height());
  EXPECT_GT(down.height(), down.width());
  // Turned clockwise, the letters' feet face left: underscores at the
  // bottom of the cell across lie at its left side down.
  Ink lines = InkOf(CellOf(cache, Style(), "__"));
  Ink turned = InkOf(CellOf(cache, Style(false, true), "__"));
  EXPECT_GT(lines.cy, 20);
  // The bottom edge of the cell becomes its left edge, so a line centred below row 20 ends up left
  // of column 6.
  EXPECT_LT(turned.cx, 6);
  EXPECT_GT(turned.height(), 20);
}

TEST(GlyphCells, OddInputDrawsSafely) {
  GlyphCache cache;
  EXPECT_GT(InkOf(CellOf(cache, Style(), std::string("\x81\x20", 2))).sum, 0);  // broken pair: '?'
  EXPECT_GT(InkOf(CellOf(cache, Style(), "A")).sum, 0);                         // lone single byte
  // A cell that is too wide or has no width gives an empty map instead of a failure, while 1 x 1
  // is still a proper cell, even bold and vertical.
  EXPECT_EQ(CellOf(cache, CellStyle{"ＭＳ ゴシック", 5000, 26, false, false}, "漢").pixels.size(), 0u);
  EXPECT_EQ(CellOf(cache, CellStyle{"ＭＳ ゴシック", 0, 26, false, false}, "漢").pixels.size(), 0u);
  EXPECT_EQ(CellOf(cache, CellStyle{"ＭＳ ゴシック", 1, 1, true, true}, "漢").width, 1);
}

TEST(GlyphRasteriser, CutsTextAtTheCanvasEdges) {
  GlyphRasteriser rasteriser;
  CoverageMap small(10, 10);
  FontSpec font{"ＭＳ ゴシック", 60, 30, true, false, true};
  int advance = rasteriser.DrawText(font, "漢字漢字", small, -20, -20);
  // The advance counts the whole text, not the part that fits the canvas: four full-width
  // characters of 60. Down the page the last two are half as wide, so 60 + 60 + 30 + 30 = 180.
  EXPECT_EQ(advance, 240);
  font.vertical = true;
  EXPECT_EQ(rasteriser.DrawText(font, "漢字AB", small, 5, -30), 180);
}

TEST(GlyphRasteriser, RefusesFontsTooLargeToRender) {
  GlyphRasteriser rasteriser;
  CoverageMap small(10, 10);
  FontSpec huge{"ＭＳ ゴシック", 100000, 50000, false, false, true};
  // A refused font returns no advance and leaves the canvas untouched.
  EXPECT_EQ(rasteriser.DrawText(huge, "漢", small, 0, 0), 0);
  EXPECT_EQ(small.pixels, std::vector<uint8_t>(100, 0));
}

// The background of 40 differs from both black and white, so a shadow would show up as clearly as
// the text.
struct Screen {
  Screen(int w, int h) : bits(static_cast<size_t>(BgrStride(w)) * h, 40) {
    surface = BgrSurface{bits.data(), BgrStride(w), w, h};
  }
  std::vector<uint8_t> bits;
  BgrSurface surface;
};

TEST(GlyphRuby, IsPlainWhiteAboveTheBaseText) {
  for (bool vertical : {false, true}) {
    GlyphRasteriser rasteriser;
    Screen screen(200, 100);
    std::vector<uint8_t> before = screen.bits;
    CellStyle style = Style(false, vertical);
    Rect drawn = DrawRuby(rasteriser, style, "かんじ", screen.surface, 60, 50);
    int changed = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        const uint8_t* p = screen.surface.PixelAt(x, y);
        // Whatever is no longer background must be full white and inside the returned rectangle.
        // That rules out shadows and soft edges.
        if (p[0] == 40 && p[1] == 40 && p[2] == 40) continue;
        ++changed;
        EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "plain white";
        EXPECT_TRUE(x >= drawn.left && x <= drawn.right && y >= drawn.top && y <= drawn.bottom);
      }
    }
    EXPECT_GT(changed, 20);
    if (!vertical) {
      // Half the cell high, starting half a cell above the base's top.
      EXPECT_EQ(drawn.top, 50 - 13);
      EXPECT_EQ(drawn.bottom, 49);
      EXPECT_EQ(drawn.left, 60);
      // Three full-width characters, each twice the ruby width of 26 / 4.
      EXPECT_EQ(drawn.right, 60 + 3 * 12 - 1);
    } else {
      // Beside vertical text the ruby stands left of the base, 13 pixels wide from 47 to 59. It
      // also starts half a cell higher, at 37, and its three characters of 12 pixels end at 72.
      EXPECT_EQ(drawn.right, 59);
      EXPECT_EQ(drawn.left, 60 - 13);
      EXPECT_EQ(drawn.top, 50 - 13);
      EXPECT_EQ(drawn.bottom, 50 - 13 + 3 * 12 - 1);
    }
  }
}

TEST(GlyphRuby, IsCutToTheScreen) {
  GlyphRasteriser rasteriser;
  Screen screen(30, 20);
  // Uncut, the ruby would start at 5 - 13 = -8 and end at 10 + 6 x 12 - 1 = 81.
  Rect drawn = DrawRuby(rasteriser, Style(), "かんじかんじ", screen.surface, 10, 5);
  EXPECT_EQ(drawn.top, 0);
  EXPECT_EQ(drawn.right, 29);
}

}  // namespace
}  // namespace qandor

namespace qandor {
namespace {

TEST(GlyphNumbers, DrawRightAlignedInThreePlacesFromTheCache) {
  GlyphCache cache;
  Screen screen(40, 24);
  std::fill(screen.bits.begin(), screen.bits.end(), 0);
  DrawNumber(cache, 7, 10, 20, Rgb{255, 255, 255}, screen.surface, 0, 2);
  auto inkInColumns = [&](int from, int to) {
    int ink = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = from; x < to; ++x) ink += screen.surface.PixelAt(x, y)[0] > 64;
    return ink;
  };
  EXPECT_EQ(inkInColumns(0, 20), 0);  // two blank places before the digit
  EXPECT_GT(inkInColumns(20, 30), 10);
  EXPECT_EQ(inkInColumns(30, 40), 0);  // nothing beyond three places
  long rendered = cache.rasteriser().glyphsRendered();
  // The colour is not part of the cached cell, so the same digit in red must render nothing new.
  DrawNumber(cache, 7, 10, 20, Rgb{255, 0, 0}, screen.surface, 0, 2);
  EXPECT_EQ(cache.rasteriser().glyphsRendered(), rendered);
  DrawNumber(cache, 123456, 10, 20, Rgb{255, 0, 0}, screen.surface, 0, 2);  // cut, not a crash
}

TEST(GlyphSurfaces, TakeOnlyTwentyFourBitPictures) {
  ImageObject picture;
  EXPECT_EQ(SurfaceOf(picture).bits, nullptr);
  ASSERT_TRUE(picture.CreateSurface(5, 3, 24));
  // Three bytes for each of five pixels make 15, padded to a stride of 16. An empty object and an
  // 8-bit picture both give a surface without bits.
  BgrSurface surface = SurfaceOf(picture);
  EXPECT_EQ(surface.width, 5);
  EXPECT_EQ(surface.height, 3);
  EXPECT_EQ(surface.stride, 16);
  ASSERT_TRUE(picture.CreateSurface(5, 3, 8));
  EXPECT_EQ(SurfaceOf(picture).bits, nullptr);
}

}  // namespace
}  // namespace qandor
