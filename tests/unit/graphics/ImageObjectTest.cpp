// Surfaces and image objects: the multiply table, sizes, fills, blits, loading a BMP file.
#include <gtest/gtest.h>

#include "core/GraphicsState.h"
#include "core/ImageObject.h"
#include "glyphs/MulTable.h"
#include "graphics/decoders/BmpDecoder.h"

namespace qandor {
namespace {

// Checks the arithmetic and pixel storage that drawing rests on, from the bottom up: the multiply
// table, the bare DIB with its stride and palette, the image object with its tag and cell
// settings, and last the screen surfaces. Pictures are mostly built in memory and start black, so
// a test writes a few bytes and can tell them from the rest. Row(y) counts from the top while
// bits() starts with the bottom row, and several expectations turn on that difference. The tag
// names what a picture holds: filling, freeing and resetting empty it, while a failed load leaves
// it alone.
TEST(MulTable, TruncatesEveryProduct) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) {
      // The table and the function must agree on all 65536 pairs. An assertion rather than an
      // expectation stops at the first bad pair instead of reporting thousands.
      ASSERT_EQ(mulTable[a][b], a * b / 255) << a << " x " << b;
      ASSERT_EQ(MulDiv255(a, b), a * b / 255) << a << " x " << b;
    }
  }
  EXPECT_EQ(mulTable[255][128], 128);
  EXPECT_EQ(mulTable[128][128], 64);   // 64.25, truncated
  EXPECT_EQ(mulTable[254][254], 253);  // 253.0039
  // 254 / 255 is just under one; rounding instead of truncating would give 1.
  EXPECT_EQ(mulTable[1][254], 0);
}

TEST(DibSurface, StrideImageSizeAndPaletteFollowTheDepth) {
  // A row is padded to a multiple of 4 bytes. Three pixels of 24 bits are 9 bytes and become 12;
  // 33 pixels of 1 bit need 5 bytes and become 8; 9 pixels of 4 bits need 5 bytes and also become
  // 8. Depths of 16 bits and more have no palette.
  struct Case {
    int width, bits, stride, paletteSize;
  } cases[] = {
      {1, 24, 4, 0}, {3, 24, 12, 0}, {5, 24, 16, 0}, {640, 24, 1920, 0}, {1, 8, 4, 256}, {5, 8, 8, 256},
      {33, 1, 8, 2}, {9, 4, 8, 16},  {3, 32, 12, 0}, {3, 16, 8, 0},      {7, 2, 4, 2},
  };
  for (const Case& c : cases) {
    DibSurface s;
    ASSERT_TRUE(s.CreateDib(c.width, 3, c.bits));
    EXPECT_EQ(s.stride, c.stride) << c.width << "x" << c.bits;
    EXPECT_EQ(s.imageSize, static_cast<uint32_t>(c.stride * 3));
    EXPECT_EQ(s.paletteSize, c.paletteSize);
    EXPECT_EQ(static_cast<int>(s.palette.size()), c.paletteSize);
    EXPECT_EQ(s.infoHeader.biSize, 40u);
    // A positive height marks the rows as stored bottom-up.
    EXPECT_EQ(s.infoHeader.biHeight, 3);
    EXPECT_EQ(s.infoHeader.biCompression, 0u);
    EXPECT_EQ(s.infoHeader.biSizeImage, s.imageSize);
  }
}

TEST(DibSurface, PixelOfARowCountedFromTheTopLiesBottomUp) {
  DibSurface s;
  ASSERT_TRUE(s.CreateDib(3, 2, 24));
  for (size_t i = 0; i < s.imageSize; ++i) EXPECT_EQ(s.bits()[i], 0);  // starts black
  s.Row(0)[3 * 2 + 2] = 0xAB;  // red of pixel (2, 0): the last row in memory
  // With two rows of 12 bytes, row 0 begins at byte 12, and the red of pixel 2 lies at 12 + 6 + 2
  // = 20.
  EXPECT_EQ(s.bits()[(2 - 1 - 0) * s.stride + 3 * 2 + 2], 0xAB);
  s.Row(1)[1] = 0xCD;  // green of pixel (0, 1): the first row in memory
  EXPECT_EQ(s.bits()[1], 0xCD);
  PixelView view = s.View();
  // The view points at the same memory and holds no copy, so it is good only as long as the
  // surface keeps its pixels.
  EXPECT_EQ(view.bits, s.bits());
  EXPECT_EQ(view.stride, 12);
}

TEST(DibSurface, RefusesSizesThatWouldOverflow) {
  DibSurface s;
  EXPECT_FALSE(s.CreateDib(-1, 10, 24));
  // Only about 3 MB of pixels, so this is refused for its width. The next one fails on its bytes:
  // 90000 x 30000 = 2700000000 does not fit in a signed 32-bit size.
  EXPECT_FALSE(s.CreateDib(100000, 10, 24));
  EXPECT_FALSE(s.CreateDib(30000, 30000, 24));
  EXPECT_FALSE(s.HoldsPicture());
  // A zero size holds a picture without pixel memory.
  ASSERT_TRUE(s.CreateDib(0, 5, 24));
  EXPECT_TRUE(s.HoldsPicture());
  // An empty picture has no pixel pointer but still counts as held, so a null pointer is not a
  // test for a missing picture.
  EXPECT_EQ(s.bits(), nullptr);
  s.FreeDibSurface();
  EXPECT_FALSE(s.HoldsPicture());
}

TEST(ImageObject, StartsEmptyWithTheDefaultSettings) {
  // ResetImage has to come back to these same defaults, as the next test checks.
  ImageObject image;
  EXPECT_FALSE(image.HoldsPicture());
  EXPECT_EQ(image.transMode, kTransCopy);
  EXPECT_EQ(image.alpha, -1);
  EXPECT_EQ(image.cellCount, 1);
  EXPECT_EQ(image.cellStep, 1);
  EXPECT_EQ(image.loopMode, kLoopWrap);
}

TEST(ImageObject, ResetKeepsTheKeyColourAndIndexOnly) {
  ImageObject image;
  ASSERT_TRUE(image.CreateSurface(4, 4));
  image.tag = ":a;x.bmp";
  // Each setting gets a value other than its default, so a field that the reset forgets would show
  // up below.
  image.transMode = kTransAlpha;
  image.alpha = 100;
  image.cell = 2;
  image.cellCount = 3;
  image.cellStep = -1;
  image.cellDelay = -1;
  image.cellDelays = {1, 2, 3};
  image.loopMode = kLoopBounce;
  image.frameTime = 99;
  image.keyRed = 1, image.keyGreen = 2, image.keyBlue = 3, image.keyIndex = 7;
  image.ResetImage();
  EXPECT_FALSE(image.HoldsPicture());
  EXPECT_TRUE(image.tag.empty());
  EXPECT_EQ(image.transMode, kTransCopy);
  EXPECT_EQ(image.alpha, -1);
  EXPECT_EQ(image.cell, 0);
  EXPECT_EQ(image.cellCount, 1);
  EXPECT_EQ(image.cellStep, 1);
  EXPECT_EQ(image.cellDelay, 0);
  EXPECT_TRUE(image.cellDelays.empty());
  EXPECT_EQ(image.loopMode, kLoopWrap);
  EXPECT_EQ(image.frameTime, 0u);
  // The sum 1 + 2 + 3 stands for all three key parts being kept.
  EXPECT_EQ(image.keyRed + image.keyGreen + image.keyBlue, 6);
  EXPECT_EQ(image.keyIndex, 7);
}

TEST(ImageObject, FreeSurfaceEmptiesTheTagAndKeepsTheSettings) {
  ImageObject image;
  ASSERT_TRUE(image.CreateSurface(2, 2));
  image.tag = "bg.bmp";
  image.cellCount = 2;
  image.FreeSurface();
  EXPECT_FALSE(image.HoldsPicture());
  EXPECT_TRUE(image.tag.empty());
  // Unlike ResetImage, freeing the surface drops only the pixels and the tag, so a new picture can
  // take over the cell settings.
  EXPECT_EQ(image.cellCount, 2);
}

TEST(ImageObject, CellWidthDividesAndHalvesInAlphaMode) {
  ImageObject image;
  ASSERT_TRUE(image.CreateSurface(300, 2));
  image.cellCount = 3;
  EXPECT_EQ(image.CellWidth(), 100);
  image.transMode = kTransAlpha;
  EXPECT_EQ(image.CellWidth(), 50);
  // Making a new surface keeps the alpha mode; otherwise the width below would be 150 and not 75.
  ASSERT_TRUE(image.CreateSurface(301, 2));
  image.cellCount = 2;
  EXPECT_EQ(image.CellWidth(), 75);  // 150 halved, toward zero
}

TEST(ImageObject, FillImageFillsRightAndBottomExclusiveClippedAndEmptiesTheTag) {
  ImageObject image;
  ASSERT_TRUE(image.CreateSurface(4, 3));
  image.tag = "white";
  // Right edge 10 is clipped to the width 4 and bottom edge 2 is exclusive, so only pixels 1 to 3
  // of row 1 are filled. The colour is 0xRRGGBB, stored in memory as blue, green, red.
  image.FillImage(1, 1, 10, 2, 0x102030);
  EXPECT_TRUE(image.tag.empty());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint8_t* p = image.dib.Row(y) + 3 * x;
      bool inside = y == 1 && x >= 1;
      EXPECT_EQ(p[0], inside ? 0x30 : 0) << x << "," << y;
      EXPECT_EQ(p[1], inside ? 0x20 : 0);
      EXPECT_EQ(p[2], inside ? 0x10 : 0);
    }
  }
}

TEST(ImageObject, BlitIntoCopiesClippedRectanglesAndOverlapsWithinOnePicture) {
  ImageObject image;
  ASSERT_TRUE(image.CreateSurface(4, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) image.dib.Row(y)[3 * x] = static_cast<uint8_t>(10 * y + x);
  // Shift the whole picture one row down within itself.
  image.BlitInto(0, 1, 4, 4, image, 0, 0);
  for (int y = 1; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.dib.Row(y)[3 * x], 10 * (y - 1) + x);
  // Negative target position: the source moves along.
  ImageObject target;
  ASSERT_TRUE(target.CreateSurface(2, 2));
  // Column and row -1 fall outside the target, so its pixel (0, 0) takes source (0 + 1, 1 + 1) =
  // (1, 2), which is byte 3 of row 2.
  target.BlitInto(-1, -1, 3, 3, image, 0, 1);
  EXPECT_EQ(target.dib.Row(0)[0], image.dib.Row(2)[3]);
  EXPECT_EQ(target.dib.Row(1)[3], image.dib.Row(3)[6]);
}

TEST(ImageObject, BlitFromEightBitsGoesThroughThePalette) {
  ImageObject source;
  ASSERT_TRUE(source.CreateSurface(2, 1, 8));
  // Palette entries list blue, green and red in that order, the same order as the bytes of a
  // 24-bit pixel.
  source.dib.palette[5] = RgbQuad{1, 2, 3, 0};
  source.dib.Row(0)[1] = 5;
  ImageObject target;
  ASSERT_TRUE(target.CreateSurface(2, 1));
  target.BlitInto(0, 0, 2, 1, source, 0, 0);
  const uint8_t* p = target.dib.Row(0);
  EXPECT_EQ(p[0] + p[1] + p[2], 0);  // index 0: black
  EXPECT_EQ(p[3], 1);
  EXPECT_EQ(p[4], 2);
  EXPECT_EQ(p[5], 3);
}

TEST(ImageObject, LoadBmpFileReportsOnlyAMissingFile) {
  ImageObject image;
  image.tag = "kept";
  // The tag survives the failure, so after a false result it does not show that the picture was
  // loaded.
  EXPECT_FALSE(LoadBmpFile(image, "/nonexistent/picture.bmp"));
  EXPECT_FALSE(image.HoldsPicture());
  EXPECT_EQ(image.tag, "kept");
}

TEST(ScreenSurfaces, DisplayViewShowsTheDisplaySurface) {
  GraphicsState graphics;
  // Before the surfaces exist the view is empty and has a null pointer, so a caller may ask early
  // but has to check.
  EXPECT_EQ(DisplayView(graphics).bits, nullptr);
  CreateScreenSurfaces(graphics, 640, 480);
  PixelView view = DisplayView(graphics);
  EXPECT_EQ(view.width, 640);
  EXPECT_EQ(view.height, 480);
  EXPECT_EQ(view.stride, 1920);
  EXPECT_EQ(view.bits, graphics.displaySurface.dib.bits());
  EXPECT_TRUE(graphics.composeSurface.HoldsPicture());
}

}  // namespace
}  // namespace qandor
