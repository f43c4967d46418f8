// The author tools: pieces, chained pictures and alpha pictures written into
// the game folder.
#include <gtest/gtest.h>

#include "graphics/AuthorTools.h"
#include "graphics/decoders/BmpDecoder.h"
#include "platform/Paths.h"
#include "tests/unit/graphics/PictureFixtures.h"
#include "tests/unit/graphics/PictureScriptFixture.h"

namespace qandor::test {
namespace {

using AuthorToolsTest = PictureScriptTest;

// A failed load is not reported here, so callers check HoldsPicture or the size before they read
// pixels.
ImageObject Load(const std::string& name) {
  ImageObject image;
  LoadBmpFile(image, ResolvePath(name));
  return image;
}

TEST_F(AuthorToolsTest, BmpcutWritesEveryPieceByColumnAndRow) {
  WritePicture("p.bmp", 4, 6, [](int x, int y) { return static_cast<uint32_t>((x / 2) * 0x10 + (y / 3)); });
  // The two numbers count columns and rows rather than pixels: 4 x 6 becomes four pieces of 2 x 3.
  // Each piece has its own colour, 0x10 times the column plus the row, and is named like
  // _p.bmp10.bmp for column 1, row 0.
  Run("bmpcut \"p.bmp\",2,2");
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      ImageObject piece = Load("_p.bmp" + std::to_string(c) + std::to_string(r) + ".bmp");
      ASSERT_TRUE(piece.HoldsPicture()) << c << r;
      EXPECT_EQ(piece.dib.width, 2);
      EXPECT_EQ(piece.dib.height, 3);
      EXPECT_EQ(PixelOf(piece, 1, 2), FromRgb(static_cast<uint32_t>(c * 0x10 + r)));
    }
  EXPECT_EQ(FatalMessage("bmpcut \"p.bmp\" 2,2"), "コンマが必要なところにコンマが有りません。");
}

TEST_F(AuthorToolsTest, ChainbmpPutsEachNewPictureRightOfTheOldOnes) {
  WritePicture("a.bmp", 3, 2, [](int, int) { return 0xFF0000u; });
  WritePicture("b.bmp", 2, 2, [](int, int) { return 0x0000FFu; });
  // The second call widens the out.bmp left by the first, 3 + 2 = 5 columns. Columns 2 and 3 lie
  // on either side of the seam.
  Run("chainbmp \"a.bmp\"\nchainbmp \"b.bmp\"");
  ImageObject out = Load("out.bmp");
  ASSERT_EQ(out.dib.width, 5);
  EXPECT_EQ(PixelOf(out, 2, 1), FromRgb(0xFF0000));
  EXPECT_EQ(PixelOf(out, 3, 1), FromRgb(0x0000FF));
}

TEST(AuthorTools, AlphaFromBlackAndWhiteTrimsTransparentEdges) {
  // 6 x 3: the outer columns and the top row are background only.
  ImageObject onBlack, onWhite, out;
  auto inside = [](int x, int y) { return x >= 1 && x <= 4 && y >= 1; };
  // Column 2 is half transparent. It shows 0x40 on black and 0xC0 on white, and the difference of
  // 0x80 becomes its mask. A pixel alike on both gets 0, and pure background differs by 255.
  Paint(onBlack, 6, 3, [&](int x, int y) { return inside(x, y) ? (x == 2 ? 0x404040u : 0x123456u) : 0u; });
  Paint(onWhite, 6, 3,
        [&](int x, int y) { return inside(x, y) ? (x == 2 ? 0xC0C0C0u : 0x123456u) : 0xFFFFFFu; });
  ASSERT_TRUE(BuildAlphaPicture(onBlack, onWhite, out));
  EXPECT_EQ(out.dib.width, 8);  // 4 colour columns and 4 mask columns
  EXPECT_EQ(out.dib.height, 2);
  EXPECT_EQ(PixelOf(out, 0, 0), FromRgb(0x123456));
  EXPECT_EQ(PixelOf(out, 4, 0), FromRgb(0));         // same on both: opaque
  EXPECT_EQ(PixelOf(out, 5, 0), FromRgb(0x808080));  // (3 x 0xC0 - 3 x 0x40) / 3
}

TEST_F(AuthorToolsTest, Bw2a2WritesIntoTheOutFolder) {
  // Only the picture on black is supplied. The result still has two colour columns and two mask
  // columns.
  WritePicture("x_b.bmp", 2, 2, [](int, int) { return 0xFFFFFFu; });
  Run("bw2a2 \"x\"");
  ImageObject out = Load("out/x.bmp");
  ASSERT_TRUE(out.HoldsPicture());
  EXPECT_EQ(out.dib.width, 4);
}

// Pictures with a palette (as paint programs often save them) are read by
// their colours, not refused as pictures of different sizes.
TEST_F(AuthorToolsTest, Bw2aReadsPicturesWithAPalette) {
  testing::BmpSpec spec;
  spec.width = 2, spec.height = 2, spec.bitCount = 8;
  spec.palette = {0x000000, 0x808080, 0xFFFFFF};
  // Rows of an 8-bit picture are padded to four bytes, so each group of four is two palette
  // indices and two filler bytes. Index 1 is the same grey on both pictures, while the other pixel
  // is black on one and white on the other.
  spec.pixels = {1, 0, 0, 0, 1, 0, 0, 0};  // bottom row first: x = 0 drawn, x = 1 background
  const testing::Bytes onBlack = testing::MakeBmp(spec);
  spec.pixels = {1, 2, 0, 0, 1, 2, 0, 0};
  const testing::Bytes onWhite = testing::MakeBmp(spec);
  for (const auto& [name, bytes] : {std::pair{"y_b.bmp", onBlack}, std::pair{"y_w.bmp", onWhite}}) {
    FILE* f = std::fopen(name, "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  Run("bw2a \"y\"");
  ImageObject out = Load("out/y.bmp");
  ASSERT_TRUE(out.HoldsPicture());
  ASSERT_EQ(out.dib.width, 4);
  EXPECT_EQ(PixelOf(out, 0, 0), FromRgb(0x808080));
  EXPECT_EQ(PixelOf(out, 2, 0), FromRgb(0));         // opaque
  EXPECT_EQ(PixelOf(out, 3, 0), FromRgb(0xFFFFFF));  // transparent
}

// ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper, not
// the test that called it.
void WriteBytes(const std::string& name, const testing::Bytes& bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// convgif reads what the system picture loader reads, whatever the name says.
TEST_F(AuthorToolsTest, ConvgifReadsGifJpegAndBmpByTheirFirstBytes) {
  testing::GifSpec gif;
  gif.indices.assign(16, 2);  // green
  testing::BmpSpec bmp;
  bmp.pixels = {0xFF, 0, 0, 0};  // one blue pixel
  const struct {
    const char* name;
    testing::Bytes bytes;
    uint32_t colour;
  } cases[] = {
      {"title.gif", testing::MakeGif(gif), 0x00FF00},
      {"named.jpg", testing::MakeGif(gif), 0x00FF00},
      {"plain.bmp", testing::MakeBmp(bmp), 0x0000FF},
      {"photo.gif", testing::MakeJpeg(4, 4, [](int, int) { return 0xFFFFFFu; }), 0xFFFFFF},
  };
  for (const auto& c : cases) {
    WriteBytes(c.name, c.bytes);
    // Blackening the background first keeps the colour of the case before from passing for this
    // one, as the first two cases are both green.
    in.graphics.backgroundImage.FillImage(0, 0, kWidth, kHeight, 0x000000);
    Run(std::string("convgif \"") + c.name + "\"");
    EXPECT_EQ(PixelOf(in.graphics.backgroundImage, 0, 0), FromRgb(c.colour)) << c.name;
  }
}

TEST_F(AuthorToolsTest, ConvgifOfAnotherFormatIsTheLoaderError) {
  // The name says GIF but the bytes are PNG, which the loader does not take. The bytes decide here
  // too, so the script stops with the loader's message.
  WriteBytes("p.gif", testing::MakePng(
                          1, 1, [](int, int) { return 0xFF000000u; }, false));
  EXPECT_EQ(FatalMessage("convgif \"p.gif\""), "JPEGがロード出来ません。OLEが使えません");
}

}  // namespace
}  // namespace qandor::test
