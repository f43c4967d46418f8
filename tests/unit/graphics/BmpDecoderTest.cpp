// The BMP decoder and writer: every depth, palettes, run-length pictures and short or lying files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PictureFixtures.h"
#include "core/ImageObject.h"
#include "graphics/decoders/BmpDecoder.h"

namespace qandor {
namespace {

using testing::BmpSpec;
using testing::Bytes;
using testing::MakeBmp;

bool Decode(const Bytes& file, DibSurface& out) { return DecodeBmp(file.data(), file.size(), out); }

// Gives a pixel as 0xRRGGBB at either depth, so the same expected values serve both. Row 0 is the
// top row.
uint32_t Rgb(const DibSurface& s, int x, int y) {
  if (s.BitCount() == 8) {
    const RgbQuad& e = s.palette[s.Row(y)[x]];
    return e.rgbRed << 16 | e.rgbGreen << 8 | e.rgbBlue;
  }
  const uint8_t* p = s.Row(y) + 3 * x;
  return p[2] << 16 | p[1] << 8 | p[0];
}

// Rows as stored in a bottom-up file: the last picture row first.
Bytes BottomUp(std::vector<Bytes> topDownRows) {
  // Only the order of the rows changes. Callers must already have padded each row to a multiple of
  // 4 bytes.
  Bytes out;
  for (auto it = topDownRows.rbegin(); it != topDownRows.rend(); ++it) {
    out.insert(out.end(), it->begin(), it->end());
  }
  return out;
}

// A 3 x 2 picture: top row red, green, blue; bottom row white, black, grey.
constexpr uint32_t kExpected[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0x808080}};

void ExpectThePicture(const DibSurface& s) {
  // A failed ASSERT here returns from this helper only; the calling test goes on with its next
  // statement.
  ASSERT_TRUE(s.HoldsPicture());
  ASSERT_EQ(s.width, 3);
  ASSERT_EQ(s.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Rgb(s, x, y), kExpected[y][x]) << x << "," << y;
}

// Entries are in the reading order of the expected picture, so indices 0, 1, 2 make its top row
// and 3, 4, 5 its bottom row.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};

BmpSpec EightBit() {
  BmpSpec s;
  s.width = 3, s.height = 2, s.bitCount = 8, s.palette = kPalette, s.clrUsed = 6;
  s.pixels = BottomUp({{0, 1, 2, 0}, {3, 4, 5, 0}});
  return s;
}

BmpSpec TwentyFourBit() {
  BmpSpec s;
  s.width = 3, s.height = 2, s.bitCount = 24;
  // Each row is three pixels in blue, green, red order, 9 bytes, plus 3 bytes of padding.
  s.pixels = BottomUp(
      {{0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}, {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0}});
  return s;
}

TEST(BmpDecoder, DecodesEveryDepthToItsPixels) {
  std::vector<std::pair<const char*, BmpSpec>> cases;
  cases.emplace_back("8 bit", EightBit());
  {
    BmpSpec s = EightBit();
    s.bitCount = 4;
    s.clrUsed = 0;
    // Two pixels share a byte, the high nibble first: 0x01 0x20 reads as 0, 1, 2 and 0x34 0x50 as
    // 3, 4, 5, the same indices as in the 8-bit picture.
    s.pixels = BottomUp({{0x01, 0x20, 0, 0}, {0x34, 0x50, 0, 0}});
    cases.emplace_back("4 bit", s);
  }
  {
    BmpSpec s;  // two colours: red and white, pattern 0 1 0 / 1 0 1
    s.width = 3, s.height = 2, s.bitCount = 1, s.palette = {0x123456, 0xABCDEF};
    // The leftmost pixel is the highest bit: 0x40 is 0 1 0 and 0xA0 is 1 0 1. The remaining bits
    // and bytes are padding.
    s.pixels = BottomUp({{0x40, 0, 0, 0}, {0xA0, 0, 0, 0}});
    cases.emplace_back("1 bit", s);
  }
  cases.emplace_back("24 bit", TwentyFourBit());
  {
    BmpSpec s = TwentyFourBit();
    // A negative height marks rows stored from the top, so the pixels below are written in that
    // order without BottomUp.
    s.height = -2;  // top-down file
    s.pixels = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};
    cases.emplace_back("24 bit top-down", s);
  }
  {
    BmpSpec s;
    s.width = 3, s.height = 2, s.bitCount = 32;
    // The fourth byte of each pixel is a 9 that must not reach the result, which is expected as a
    // 24-bit picture.
    s.pixels = BottomUp(
        {{0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9}, {255, 255, 255, 9, 0, 0, 0, 9, 128, 128, 128, 9}});
    cases.emplace_back("32 bit", s);
  }
  {
    BmpSpec s;  // 16 bits 5-6-5 through bit fields; grey 0x808080 is 16,32,16
    s.width = 3, s.height = 2, s.bitCount = 16, s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    // Pixels are stored little-endian, the low byte first.
    auto px = [](uint16_t v) { return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
    Bytes top, bottom;
    for (uint16_t v : {0xF800, 0x07E0, 0x001F}) {
      Bytes p = px(v);
      top.insert(top.end(), p.begin(), p.end());
    }
    for (uint16_t v : {0xFFFF, 0x0000, 0x8410}) {
      Bytes p = px(v);
      bottom.insert(bottom.end(), p.begin(), p.end());
    }
    // Three pixels of 2 bytes make 6, so 2 bytes of padding bring the row to 8.
    top.insert(top.end(), 2, 0);
    bottom.insert(bottom.end(), 2, 0);
    s.pixels = BottomUp({top, bottom});
    cases.emplace_back("16 bit bit fields", s);
  }
  {
    BmpSpec s;  // 32 bits with the channels in another order
    s.width = 3, s.height = 2, s.bitCount = 32, s.compression = 3;
    // Red is now in the lowest byte, so the bytes of a pixel run red, green, blue. A decoder that
    // ignored the masks would swap red and blue.
    s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    s.pixels = BottomUp(
        {{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}, {255, 255, 255, 0, 0, 0, 0, 0, 128, 128, 128, 0}});
    cases.emplace_back("32 bit bit fields", s);
  }
  {
    BmpSpec s = TwentyFourBit();  // version 5 header, pixels where bfOffBits says
    s.headerSize = 124;
    s.gapBeforePixels = 6;
    cases.emplace_back("version 5 header", s);
  }
  {
    BmpSpec s = EightBit();  // the old 12-byte header with 3-byte palette entries
    s.headerSize = 12;
    // The 12-byte header has no field for the number of colours, so an 8-bit file carries all 256
    // entries.
    s.palette.resize(256, 0);
    cases.emplace_back("core header", s);
  }
  {
    BmpSpec s = EightBit();  // a bfOffBits pointing into the headers is ignored
    // Offset 20 lies inside the 14 + 40 bytes of headers, so the decoder has to work out the start
    // of the pixels from the headers and the palette.
    s.offBits = 20;
    cases.emplace_back("bad bfOffBits", s);
  }
  for (auto& [name, spec] : cases) {
    SCOPED_TRACE(name);
    DibSurface s;
    ASSERT_TRUE(Decode(MakeBmp(spec), s));
    // This picture has its own two colours and cannot be compared with the shared one. Its one-bit
    // pixels come out as 8-bit indices.
    if (spec.bitCount == 1) {
      EXPECT_EQ(s.BitCount(), 8);
      EXPECT_EQ(Rgb(s, 0, 0), 0x123456u);
      EXPECT_EQ(Rgb(s, 1, 0), 0xABCDEFu);
      EXPECT_EQ(Rgb(s, 0, 1), 0xABCDEFu);
      EXPECT_EQ(Rgb(s, 2, 1), 0xABCDEFu);
      continue;
    }
    // The grey 0x8410 has the parts 16, 32 and 16. 16 * 255 / 31 = 131.6 rounds to 0x84 and 32 *
    // 255 / 63 = 129.5 to 0x82, so it misses the shared picture's 0x808080 and needs its own
    // check.
    if (spec.bitCount == 16) {
      // Five and six bits scale to eight: 16/31 and 32/63 of 255, rounded.
      EXPECT_EQ(Rgb(s, 2, 1), 0x848284u);
      EXPECT_EQ(Rgb(s, 0, 1), 0xFFFFFFu);
      EXPECT_EQ(Rgb(s, 0, 0), 0xFF0000u);
      EXPECT_EQ(Rgb(s, 1, 0), 0x00FF00u);
      EXPECT_EQ(Rgb(s, 2, 0), 0x0000FFu);
      continue;
    }
    // Depths up to 8 come out as 8-bit with a full palette of 256 entries, the deeper ones as
    // 24-bit with none.
    EXPECT_EQ(s.BitCount(), spec.bitCount <= 8 ? 8 : 24);
    EXPECT_EQ(s.paletteSize, spec.bitCount <= 8 ? 256 : 0);
    ExpectThePicture(s);
  }
}

TEST(BmpDecoder, EightBitPicturesKeepTheirIndicesAndAFullPalette) {
  BmpSpec spec = EightBit();
  spec.clrUsed = 100;
  // Growing the palette fills entries 6 to 99 with 0x010203, so index 99 tests the last entry that
  // the file supplies.
  spec.palette.resize(100, 0x010203);
  // Index 200 has no palette entry in the file. It must be kept as it is, not clamped or rejected.
  spec.pixels = BottomUp({{0, 99, 200, 0}, {3, 4, 5, 0}});
  DibSurface s;
  ASSERT_TRUE(Decode(MakeBmp(spec), s));
  EXPECT_EQ(s.paletteSize, 256);
  EXPECT_EQ(s.Row(0)[1], 99);
  EXPECT_EQ(s.Row(0)[2], 200);
  EXPECT_EQ(Rgb(s, 1, 0), 0x010203u);
  EXPECT_EQ(Rgb(s, 2, 0), 0u);  // beyond the 100 entries read: black
  // The letters BM read as a little-endian 16-bit number.
  EXPECT_EQ(s.fileHeader.bfType, 0x4D42);
}

TEST(BmpDecoder, RunLengthPicturesDecodeToTheirPixels) {
  // RLE8, 4 x 3: a run, an absolute run, a delta and the end mark.
  BmpSpec rle8;
  rle8.width = 4, rle8.height = 3, rle8.bitCount = 8, rle8.compression = 1;
  rle8.palette = {0, 0x111111, 0x222222, 0x333333};
  // A pair with a nonzero count repeats its second byte, and 0 0 ends the line. An absolute run of
  // 3 is padded to an even length, which accounts for the extra 0 after 2 3 2. Pixels passed over
  // by the delta or never written stay 0.
  rle8.pixels = {4, 1, 0, 0,              // bottom row: 1 1 1 1
                 0, 3, 2, 3, 2, 0, 0, 0,  // middle row: 2 3 2, then end of line
                 0, 2, 1, 0, 2, 3,        // delta one right on the top row: _ 3 3
                 0, 1};
  DibSurface s;
  ASSERT_TRUE(Decode(MakeBmp(rle8), s));
  ASSERT_EQ(s.BitCount(), 8);
  // Rows are listed from the top, the reverse of their order in the stream.
  const int expected8[3][4] = {{0, 3, 3, 0}, {2, 3, 2, 0}, {1, 1, 1, 1}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.Row(y)[x], expected8[y][x]) << x << "," << y;

  // RLE4, 5 x 1: a run alternating two nibbles and an absolute run.
  BmpSpec rle4;
  rle4.width = 5, rle4.height = 1, rle4.bitCount = 4, rle4.compression = 2;
  // The test compares indices, so the colours do not matter.
  rle4.palette.assign(16, 0);
  rle4.pixels = {3, 0x12, 0, 3, 0x45, 0x60, 0, 1};  // 1 2 1 then 4 5 (6 dropped past the edge)
  // The surface still holds the RLE8 picture, so this also checks that decoding replaces an
  // earlier result.
  ASSERT_TRUE(Decode(MakeBmp(rle4), s));
  const int expected4[5] = {1, 2, 1, 4, 5};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(s.Row(0)[x], expected4[x]) << x;
}

TEST(BmpDecoder, RejectsFilesThatAreShortOrLie) {
  std::vector<std::pair<const char*, Bytes>> cases;
  Bytes good = MakeBmp(TwentyFourBit());
  cases.emplace_back("empty", Bytes{});
  // 20 bytes hold the 14-byte file header but end inside the header that follows.
  cases.emplace_back("header only", Bytes(good.begin(), good.begin() + 20));
  cases.emplace_back("pixels cut", Bytes(good.begin(), good.end() - 8));
  {
    Bytes b = good;
    b[0] = 'X';
    cases.emplace_back("not BM", b);
  }
  {
    BmpSpec s = EightBit();
    s.clrUsed = 300;  // more entries than 8 bits allow
    s.palette.resize(300);
    cases.emplace_back("palette too long", MakeBmp(s));
  }
  {
    BmpSpec s = EightBit();
    s.clrUsed = 256;  // says 256 entries but the file holds 6 and a few pixels
    cases.emplace_back("palette beyond the file", MakeBmp(s));
  }
  {
    BmpSpec s = TwentyFourBit();
    s.width = 0;
    cases.emplace_back("width 0", MakeBmp(s));
  }
  {
    BmpSpec s = TwentyFourBit();
    // 30000 x 30000 pixels of 3 bytes are 2.7 billion bytes, more than a signed 32-bit size can
    // hold.
    s.width = 30000, s.height = 30000;
    cases.emplace_back("too large", MakeBmp(s));
  }
  {
    BmpSpec s = TwentyFourBit();
    // The width times 24 bits overflows 32 bits by itself. The height can still be negated, so the
    // case tests the size calculation and not the sign change.
    s.width = 0x7FFFFFFF, s.height = -0x7FFFFFFF;
    cases.emplace_back("overflowing size", MakeBmp(s));
  }
  {
    BmpSpec s = TwentyFourBit();
    s.bitCount = 7;
    cases.emplace_back("unknown depth", MakeBmp(s));
  }
  {
    BmpSpec s = TwentyFourBit();
    s.compression = 4;  // embedded JPEG
    cases.emplace_back("unknown compression", MakeBmp(s));
  }
  {
    BmpSpec s;
    s.width = 4, s.height = 2, s.bitCount = 8, s.compression = 1, s.palette = {0};
    // The first row is complete and its end is marked; the second has only 2 of its 4 pixels.
    s.pixels = {4, 1, 0, 0, 2, 1};  // stops in the second row without an end mark
    cases.emplace_back("RLE8 ends early", MakeBmp(s));
  }
  {
    BmpSpec s;
    s.width = 4, s.height = 1, s.bitCount = 8, s.compression = 1, s.palette = {0};
    s.pixels = {0, 200, 1, 2};  // absolute run longer than the data
    cases.emplace_back("RLE8 absolute run cut", MakeBmp(s));
  }
  {
    BmpSpec s;
    // Run-length data is defined for bottom-up files only, so the negative height alone makes the
    // file invalid although its end mark is present.
    s.width = 4, s.height = -1, s.bitCount = 8, s.compression = 1, s.palette = {0};
    s.pixels = {0, 1};
    cases.emplace_back("RLE top-down", MakeBmp(s));
  }
  for (auto& [name, bytes] : cases) {
    // A new surface for each file, so the second check shows that a failed decode leaves no
    // picture behind.
    DibSurface s;
    EXPECT_FALSE(Decode(bytes, s)) << name;
    EXPECT_FALSE(s.HoldsPicture()) << name;
  }
}

TEST(BmpDecoder, LoadsFromAFileIntoAnImageObject) {
  std::string path = ::testing::TempDir() + "/qandor_bmp_test.bmp";
  Bytes bytes = MakeBmp(TwentyFourBit());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  ImageObject image;
  // Loading fills the picture only; the tag set beforehand must still be there afterwards.
  image.tag = "picture.bmp";
  EXPECT_TRUE(LoadBmpFile(image, path));
  ExpectThePicture(image.dib);
  EXPECT_EQ(image.tag, "picture.bmp");
  std::remove(path.c_str());
}

TEST(BmpWriter, WritesWhatTheDecoderReadsBack) {
  for (BmpSpec spec : {TwentyFourBit(), EightBit()}) {
    DibSurface original;
    ASSERT_TRUE(Decode(MakeBmp(spec), original));
    std::string file = EncodeBmp(original);
    // The offset is stored at byte 10, low byte first. Two bytes are enough because the largest
    // value here is 1078. The casts keep a char of 0x80 or more from turning negative.
    uint32_t offBits = static_cast<uint8_t>(file[10]) | static_cast<uint8_t>(file[11]) << 8;
    // 14 + 40 bytes of headers, followed for 8-bit pictures by 256 palette entries of 4 bytes,
    // even when the source file had only 6.
    EXPECT_EQ(offBits, spec.bitCount == 8 ? 54u + 1024u : 54u);
    EXPECT_EQ(file.size(), offBits + original.imageSize);
    DibSurface again;
    ASSERT_TRUE(DecodeBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), again));
    ExpectThePicture(again);
    EXPECT_EQ(again.BitCount(), original.BitCount());
  }
}

}  // namespace
}  // namespace qandor
