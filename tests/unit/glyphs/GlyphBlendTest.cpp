// Glyph blending: the 3 x 3 reduction, colour mixing, shadows and the glyph layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "glyphs/GlyphBlend.h"

namespace qandor {
namespace {

// A 24-bit bottom-up picture filled with one grey value.
struct Picture {
  // Each row takes BgrStride(w) bytes, so the padding holds the grey value too and can be checked.
  // The surface points into bytes; hand a Picture on by reference, since a copy would still draw
  // into the first one's buffer.
  Picture(int w, int h, uint8_t grey) : bytes(static_cast<size_t>(BgrStride(w)) * h, grey) {
    surface = BgrSurface{bytes.data(), BgrStride(w), w, h};
  }
  const uint8_t* At(int x, int y) const { return surface.PixelAt(x, y); }
  void Set(int x, int y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = surface.PixelAt(x, y);
    p[0] = b, p[1] = g, p[2] = r;
  }
  std::vector<uint8_t> bytes;
  BgrSurface surface;
};

CoverageMap Row(std::vector<uint8_t> values) {
  CoverageMap m(static_cast<int>(values.size()), 1);
  m.pixels = values;
  return m;
}

// The weights are 1 2 1, 2 4 2, 1 2 1 and add up to 16, so a full block keeps 255. The sum is
// divided once and truncated: the ramp gives 1 + 4 + 3 + 8 + 20 + 12 + 7 + 16 + 9 = 80, and 80 /
// 16 = 5.
TEST(GlyphReduction, WeightsTheThreeByThreeBlock) {
  struct Case {
    const char* name;
    uint8_t block[9];  // row by row, top first
    uint8_t expected;
  };
  const Case cases[] = {
      {"full block", {255, 255, 255, 255, 255, 255, 255, 255, 255}, 255},
      {"centre only", {0, 0, 0, 0, 255, 0, 0, 0, 0}, 63},      // 4 x 255 / 16
      {"one corner", {255, 0, 0, 0, 0, 0, 0, 0, 0}, 15},       // 255 / 16
      {"one edge centre", {0, 255, 0, 0, 0, 0, 0, 0, 0}, 31},  // 2 x 255 / 16
      {"top row", {255, 255, 255, 0, 0, 0, 0, 0, 0}, 63},      // 4 x 255 / 16
      {"ramp", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 5},                // 80 / 16
      {"just under a step", {0, 0, 0, 0, 3, 0, 0, 0, 3}, 0},   // 15 / 16
  };
  for (const Case& c : cases) {
    CoverageMap work(3, 3);
    work.pixels.assign(c.block, c.block + 9);
    CoverageMap out;
    ReduceCoverage(work, 1, 1, out);
    ASSERT_EQ(out.width, 1);
    EXPECT_EQ(out.At(0, 0), c.expected) << c.name;
  }
}

TEST(GlyphReduction, EachTargetPixelReadsOnlyItsOwnBlock) {
  // 2 x 2 cell; only the block of target (1, 1) is lit, in its top-left corner.
  CoverageMap work(6, 6);
  // Target (1, 1) owns work columns and rows 3 to 5, so this is its corner of weight 1. A window
  // reaching past its own block would light a neighbour too.
  work.At(3, 3) = 255;
  CoverageMap out;
  ReduceCoverage(work, 2, 2, out);
  EXPECT_EQ(out.At(0, 0), 0);
  EXPECT_EQ(out.At(1, 0), 0);
  EXPECT_EQ(out.At(0, 1), 0);
  EXPECT_EQ(out.At(1, 1), 15);
}

TEST(GlyphReduction, ReadsBlackBeyondASmallWorkImage) {
  CoverageMap work(3, 3);
  work.pixels.assign(9, 255);
  CoverageMap out;
  // A 2 x 2 target needs a 6 x 6 work image. Only the first block lies inside the 3 x 3 one given,
  // and the others must count as zero.
  ReduceCoverage(work, 2, 2, out);
  EXPECT_EQ(out.At(0, 0), 255);
  EXPECT_EQ(out.At(1, 0), 0);
  EXPECT_EQ(out.At(1, 1), 0);
}

// The picture keeps (255 - coverage) / 255 of its value and the text adds coverage / 255 of its
// own. The text is grey, so one channel stands for all three.
TEST(GlyphBlending, MixesTheColourOverThePicture) {
  struct Case {
    uint8_t background, coverage, text, expected;
  };
  const Case cases[] = {
      {200, 100, 255, 221},  // 200 x 155 / 255 = 121, 255 x 100 / 255 = 100
      {200, 0, 255, 200},    // no coverage leaves the picture
      {17, 255, 90, 90},     // full coverage is the text colour
      {255, 128, 0, 127},    // black text: 255 x 127 / 255
      {100, 1, 0, 99},       // truncation: 100 x 254 / 255 = 99.6
  };
  for (const Case& c : cases) {
    Picture pic(1, 1, c.background);
    BlendGlyph(Row({c.coverage}), Rgb{c.text, c.text, c.text}, false, pic.surface, nullptr, 0, 0);
    EXPECT_EQ(pic.At(0, 0)[0], c.expected) << int(c.background) << " " << int(c.coverage);
  }
}

TEST(GlyphBlending, ChannelsStayBlueGreenRed) {
  Picture pic(1, 1, 0);
  // Rgb takes red first while the picture stores blue first, so 0x11 has to end up in the third
  // byte.
  BlendGlyph(Row({255}), Rgb{0x11, 0x22, 0x33}, false, pic.surface, nullptr, 0, 0);
  EXPECT_EQ(pic.At(0, 0)[0], 0x33);
  EXPECT_EQ(pic.At(0, 0)[1], 0x22);
  EXPECT_EQ(pic.At(0, 0)[2], 0x11);
}

TEST(GlyphShadow, BlackTextOnWhiteDarkensTheRightNeighbourOnly) {
  Picture pic(4, 1, 255);
  BlendGlyph(Row({255, 0, 0}), Rgb{0, 0, 0}, true, pic.surface, nullptr, 0, 0);
  EXPECT_EQ(pic.At(0, 0)[0], 0);    // the stroke is pure black
  EXPECT_EQ(pic.At(1, 0)[0], 0);    // its shadow
  EXPECT_EQ(pic.At(2, 0)[0], 255);  // untouched
}

// Each shadow must fall before the neighbour's own ink is laid on. The other way round, pixel 1
// would be blended to 128 x 127 / 255 + 128 = 191 and then darkened to 0.
TEST(GlyphShadow, FallsOnTheBackgroundButNotOnTheGlyphItself) {
  Picture pic(4, 1, 128);
  BlendGlyph(Row({255, 128, 0}), Rgb{255, 255, 255}, true, pic.surface, nullptr, 0, 0);
  EXPECT_EQ(pic.At(0, 0)[0], 255);
  EXPECT_EQ(pic.At(1, 0)[0], 128);  // shadowed to 0 first, then 0 + 255 x 128 / 255
  EXPECT_EQ(pic.At(2, 0)[0], 63);   // 128 x 127 / 255
  EXPECT_EQ(pic.At(3, 0)[0], 128);
}

TEST(GlyphShadow, ReachesOnePixelPastTheCell) {
  Picture pic(3, 1, 200);
  // The cell covers columns 0 and 1, so ink in its last column changes column 2 as well.
  BlendGlyph(Row({0, 255}), Rgb{255, 255, 255}, true, pic.surface, nullptr, 0, 0);
  EXPECT_EQ(pic.At(2, 0)[0], 0);
}

TEST(GlyphLayers, StoreCoverageAndPremultipliedColourBottomUp) {
  GlyphLayers layers;
  layers.Resize(5, 3);
  GlyphLayerView view = layers.View();
  Picture pic(5, 3, 0);
  CoverageMap cell(2, 1);
  cell.pixels = {255, 51};
  // The value 51 lands in column 3 and is a fifth of 255, so the colour layer holds a fifth of
  // each channel. Coverage rows are packed, one byte a pixel, while colour rows use the padded
  // BgrStride.
  BlendGlyph(cell, Rgb{255, 100, 10}, false, pic.surface, &view, 2, 0);
  // Screen row 0 is the last stored row: (3 - 0 - 1) x 5 + x.
  EXPECT_EQ(layers.coverage[2 * 5 + 2], 255);
  EXPECT_EQ(layers.coverage[2 * 5 + 3], 51);
  const uint8_t* g = &layers.colour[2 * BgrStride(5) + 3 * 3];
  EXPECT_EQ(g[0], 2);   // 10 x 51 / 255
  EXPECT_EQ(g[1], 20);  // 100 x 51 / 255
  EXPECT_EQ(g[2], 51);
}

TEST(GlyphLayers, DrawingACellOverwritesOldLayerContent) {
  GlyphLayers layers;
  layers.Resize(2, 1);
  GlyphLayerView view = layers.View();
  Picture pic(2, 1, 0);
  BlendGlyph(Row({255, 255}), Rgb{255, 255, 255}, false, pic.surface, &view, 0, 0);
  // Zero coverage is stored as well. If the larger value were kept, the old stroke would come back
  // when the layers are redrawn.
  BlendGlyph(Row({0, 10}), Rgb{255, 255, 255}, false, pic.surface, &view, 0, 0);
  EXPECT_EQ(layers.coverage[0], 0);
  EXPECT_EQ(layers.colour[0], 0);
  EXPECT_EQ(layers.coverage[1], 10);
}

// Coverage of a small synthetic glyph with partial edges.
CoverageMap SampleCell() {
  // The values run row by row, top first. The third row has ink in its first and last columns, so
  // its shadow leaves the cell.
  CoverageMap cell(6, 4);
  const uint8_t values[] = {0,   40,  255, 255, 90,  0,  0, 200, 255, 10,  0, 0,
                            120, 255, 255, 255, 255, 30, 0, 0,   60,  255, 0, 0};
  cell.pixels.assign(values, values + 24);
  return cell;
}

// The casts wrap on wide pictures, as x * 20 passes 255 from column 13 on. That does no harm,
// because the pictures compared are filled alike.
void FillGradient(Picture& pic) {
  for (int y = 0; y < pic.surface.height; ++y)
    for (int x = 0; x < pic.surface.width; ++x)
      pic.Set(x, y, uint8_t(x * 20 + y), uint8_t(255 - x * 10), uint8_t(y * 30));
}

TEST(GlyphLayers, RedrawingTheLayersGivesTheSamePixelsAsTyping) {
  for (bool shadow : {false, true}) {
    GlyphLayers layers;
    layers.Resize(10, 7);
    GlyphLayerView view = layers.View();
    Picture typed(10, 7, 0), redrawn(10, 7, 0);
    FillGradient(typed);
    FillGradient(redrawn);
    BlendGlyph(SampleCell(), Rgb{250, 200, 30}, shadow, typed.surface, &view, 2, 1);
    // The last four numbers are inclusive corners, so 9 and 6 cover the whole 10 x 7 picture. The
    // layers hold coverage and colour but no shadow, which the redraw must work out from the
    // coverage.
    DrawGlyphLayers(view, shadow, redrawn.surface, 0, 0, 9, 6);
    EXPECT_EQ(typed.bytes, redrawn.bytes) << "shadow " << shadow;
  }
}

TEST(GlyphLayers, RedrawInTwoAreasEqualsOneRedraw) {
  GlyphLayers layers;
  layers.Resize(10, 7);
  GlyphLayerView view = layers.View();
  Picture scratch(10, 7, 0);
  BlendGlyph(SampleCell(), Rgb{250, 200, 30}, true, scratch.surface, &view, 1, 1);
  BlendGlyph(SampleCell(), Rgb{10, 255, 128}, true, scratch.surface, &view, 4, 3);
  Picture whole(10, 7, 0), split(10, 7, 0);
  FillGradient(whole);
  FillGradient(split);
  DrawGlyphLayers(view, true, whole.surface, 0, 0, 9, 6);
  // The split runs through strokes, so shadows cross the border.
  DrawGlyphLayers(view, true, split.surface, 0, 0, 3, 6);
  // Column 4 takes its shadow from the coverage of column 3, in the other area. The two calls
  // together must darken it exactly once.
  DrawGlyphLayers(view, true, split.surface, 4, 0, 9, 6);
  EXPECT_EQ(whole.bytes, split.bytes);
}

// The drawing steps one pixel at a time, left to right: store the coverage
// and the coloured glyph in the layers, blend, then shadow the pixel to the
// right. The fast blending must give the same bytes.
void ReferenceBlend(const CoverageMap& cell, Rgb colour, bool shadow, Picture& pic, GlyphLayers& layers,
                    int x, int y) {
  const BgrSurface& s = pic.surface;
  const uint8_t t[3] = {colour.blue, colour.green, colour.red};
  for (int j = 0; j < cell.height; ++j) {
    for (int i = 0; i < cell.width; ++i) {
      int tx = x + i, ty = y + j;
      if (ty < 0 || ty >= s.height) continue;
      unsigned c = cell.At(i, j);
      // A column left of the picture is not skipped outright, because ink at tx = -1 still throws
      // its shadow on column 0.
      if (tx >= 0 && tx < s.width) {
        layers.coverage[(s.height - ty - 1) * s.width + tx] = static_cast<uint8_t>(c);
        uint8_t* d = s.PixelAt(tx, ty);
        for (int k = 0; k < 3; ++k) {
          unsigned g = t[k] * c / 255;
          layers.colour[(s.height - ty - 1) * BgrStride(s.width) + 3 * tx + k] = static_cast<uint8_t>(g);
          d[k] = static_cast<uint8_t>(std::min(255u, d[k] * (255 - c) / 255 + g));
        }
      }
      // This runs before the next pixel is drawn, so that pixel's ink goes on top of the shadow.
      // The layers stay as they are.
      if (shadow && tx + 1 >= 0 && tx + 1 < s.width) {
        uint8_t* d = s.PixelAt(tx + 1, ty);
        for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(d[k] * (255 - c) / 255);
      }
    }
  }
}

TEST(GlyphBlending, WideCellsMatchThePixelByPixelSteps) {
  uint32_t seed = 12345;
  // The fixed seed gives the same cell on each run. The result is bits 16 to 23 of the seed, a
  // value from 0 to 255.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  CoverageMap cell(45, 6);
  for (uint8_t& c : cell.pixels) {
    unsigned r = next();
    c = r < 90 ? 0 : r < 140 ? 255 : static_cast<uint8_t>(next());  // empty, full and partial
  }
  // Ink here is set by hand so that shadows are sure to leave the cell on the right.
  for (int row = 0; row < 6; row += 2) cell.At(44, row) = 200;  // ink in the last column
  struct Placement {
    int x, y;
  };
  for (bool shadow : {false, true}) {
    // The cell lies fully inside, then is cut at the left and top, then at the right and bottom.
    // At -45 its last column stands at x = -1, so only a shadow can reach the picture.
    for (Placement at : {Placement{3, 1}, Placement{-7, -2}, Placement{30, 4}, Placement{-45, 0}}) {
      Picture fast(60, 8, 0), slow(60, 8, 0);
      FillGradient(fast);
      FillGradient(slow);
      GlyphLayers fastLayers, slowLayers;
      fastLayers.Resize(60, 8);
      slowLayers.Resize(60, 8);
      // The value 7 shows whether a layer byte outside the cell was written, which zeros would
      // hide.
      std::fill(fastLayers.coverage.begin(), fastLayers.coverage.end(), 7);
      std::fill(slowLayers.coverage.begin(), slowLayers.coverage.end(), 7);
      GlyphLayerView view = fastLayers.View();
      BlendGlyph(cell, Rgb{250, 128, 3}, shadow, fast.surface, &view, at.x, at.y);
      ReferenceBlend(cell, Rgb{250, 128, 3}, shadow, slow, slowLayers, at.x, at.y);
      EXPECT_EQ(fast.bytes, slow.bytes) << "shadow " << shadow << " at " << at.x << "," << at.y;
      EXPECT_EQ(fastLayers.coverage, slowLayers.coverage) << at.x;
      EXPECT_EQ(fastLayers.colour, slowLayers.colour) << at.x;
    }
  }
}

TEST(GlyphBlending, ClipsCellsAtThePictureEdges) {
  Picture pic(3, 2, 100);
  GlyphLayers layers;
  layers.Resize(3, 2);
  GlyphLayerView view = layers.View();
  CoverageMap cell(4, 4);
  cell.pixels.assign(16, 255);
  // The 4 x 4 cell covers -2 to 1 both ways, so columns 0 and 1 turn white and column 2 gets only
  // the shadow.
  BlendGlyph(cell, Rgb{255, 255, 255}, true, pic.surface, &view, -2, -2);
  EXPECT_EQ(pic.At(0, 0)[0], 255);
  EXPECT_EQ(pic.At(1, 1)[0], 255);
  EXPECT_EQ(pic.At(2, 1)[0], 0);  // shadow of the cell's last column
  EXPECT_EQ(pic.At(2, 0)[0], 0);
  // Here just the cell's top left pixel hits the picture and its shadow falls outside; the next
  // cell misses the picture altogether.
  BlendGlyph(cell, Rgb{0, 0, 0}, true, pic.surface, &view, 2, 1);
  BlendGlyph(cell, Rgb{0, 0, 0}, true, pic.surface, &view, 50, -50);
  EXPECT_EQ(pic.At(2, 1)[0], 0);
}

TEST(TintRect, MultipliesTheRectangleByTheColour) {
  Picture pic(5, 3, 200);
  // The four numbers are left, top, right and bottom, both ends included, so this tints (1, 1) and
  // (2, 1). A factor of 255 leaves green at 200, and 0 clears blue.
  TintRect(pic.surface, 1, 1, 2, 1, Rgb{128, 255, 0});
  EXPECT_EQ(pic.At(1, 1)[2], 100);  // red: 128 x 200 / 255
  EXPECT_EQ(pic.At(1, 1)[1], 200);
  EXPECT_EQ(pic.At(1, 1)[0], 0);
  EXPECT_EQ(pic.At(2, 1)[2], 100);
  EXPECT_EQ(pic.At(3, 1)[2], 200);
  EXPECT_EQ(pic.At(1, 0)[2], 200);
}

TEST(TintRect, IsCutToThePictureAndIgnoresEmptyRectangles) {
  Picture pic(3, 2, 200);  // rows of 9 bytes padded to 12
  std::vector<uint8_t> before = pic.bytes;
  // The right edge 1 lies before the left edge 2, which makes the rectangle empty.
  TintRect(pic.surface, 2, 0, 1, 1, Rgb{0, 0, 0});
  EXPECT_EQ(pic.bytes, before);
  TintRect(pic.surface, 0, 0, 640, 480, Rgb{0, 0, 0});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pic.At(x, y)[1], 0);
  // Byte 9 is the first padding byte behind three pixels of three bytes, and tinting must leave it
  // alone.
  EXPECT_EQ(pic.bytes[9], 200);
}

}  // namespace
}  // namespace qandor
