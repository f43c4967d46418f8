// The JPEG and PNG decoders: colour and grey pictures, alpha as masks, and broken or short streams.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PictureFixtures.h"
#include "graphics/decoders/JpegDecoder.h"
#include "graphics/decoders/PngDecoder.h"

namespace qandor {
namespace {

using testing::Bytes;

// Reads blue, green and red from bytes 0, 1 and 2 of the pixel, so it holds only for 24-bit
// surfaces. The result is 0xRRGGBB, the same form the source functions give, so the two compare
// directly.
uint32_t Rgb(const DibSurface& s, int x, int y) {
  const uint8_t* p = s.Row(y) + 3 * x;
  return p[2] << 16 | p[1] << 8 | p[0];
}

// Channel-wise distance, for the lossy JPEG round trip.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  // Keeps the largest channel difference, not the sum: 0xFF0000 against 0xF80403 gives 7, 4 and 3,
  // so 7.
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

// 16 x 16: the top half red, the bottom half blue, the right quarter green.
uint32_t Quadrants(int x, int y) { return x >= 12 ? 0x00FF00 : y < 8 ? 0xFF0000 : 0x0000FF; }

TEST(JpegDecoder, DecodesColourPicturesUprightIntoTwentyFourBits) {
  Bytes jpeg = testing::MakeJpeg(16, 16, Quadrants);
  DibSurface s;
  ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), s));
  EXPECT_EQ(s.BitCount(), 24);
  EXPECT_EQ(s.width, 16);
  EXPECT_EQ(s.height, 16);
  // The points lie clear of the borders at x = 12 and y = 8, where JPEG loss is greatest. A
  // picture decoded upside down would swap red at (2,2) with blue at (2,13).
  for (auto [x, y] : {std::pair{2, 2}, {2, 13}, {14, 3}, {14, 14}}) {
    EXPECT_LE(Distance(Rgb(s, x, y), Quadrants(x, y)), 8) << x << "," << y << " " << std::hex << Rgb(s, x, y);
  }
}

TEST(JpegDecoder, GreyPicturesBecomeGreyColour) {
  Bytes jpeg = testing::MakeJpeg(
      8, 8, [](int, int y) { return y < 4 ? 0x20u : 0xE0u; }, true);
  DibSurface s;
  ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), s));
  EXPECT_LE(Distance(Rgb(s, 1, 1), 0x202020), 4);
  EXPECT_LE(Distance(Rgb(s, 1, 6), 0xE0E0E0), 4);
}

TEST(JpegDecoder, RejectsBrokenAndShortStreams) {
  Bytes jpeg = testing::MakeJpeg(64, 64, [](int x, int y) { return uint32_t(x * 4 << 16 | y * 4); });
  // The 200-byte piece ends before the coded picture data begins, while the half stream breaks off
  // inside it.
  std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"not a JPEG", Bytes(100, 0x42)},
      {"header only", Bytes(jpeg.begin(), jpeg.begin() + 200)},
      {"cut in the middle", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
  };
  for (auto& [name, bytes] : cases) {
    // A new surface for each case, so a picture found in it could only come from the failed call.
    DibSurface s;
    EXPECT_FALSE(DecodeJpeg(bytes.data(), bytes.size(), s)) << name;
    EXPECT_FALSE(s.HoldsPicture()) << name;
  }
}

uint32_t Translucent(int x, int y) {
  uint32_t alpha = x < 2 ? 0xFF : x < 4 ? 0x40 : 0x00;
  return alpha << 24 | (y == 0 ? 0x112233u : 0x445566u);
}

TEST(PngDecoder, KeepsOnlyTheColourUnlessAlphaIsAsked) {
  Bytes png = testing::MakePng(6, 2, Translucent, true);
  DibSurface s;
  // With 0 cells asked for, even columns 4 and 5, whose alpha is 0, must come back with their
  // colour unblended.
  ASSERT_TRUE(DecodePng(png.data(), png.size(), 0, s));
  EXPECT_EQ(s.width, 6);
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(Rgb(s, x, 0), 0x112233u) << x;
    EXPECT_EQ(Rgb(s, x, 1), 0x445566u) << x;
  }
}

TEST(PngDecoder, AlphaBecomesAMaskBesideEachCell) {
  Bytes png = testing::MakePng(6, 2, Translucent, true);
  DibSurface s;
  bool pairs = false;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), 2, s, &pairs));
  EXPECT_TRUE(pairs);
  ASSERT_EQ(s.width, 12);  // two cells of 3, each colour then mask
  // Cell 0 is source columns 0..2, cell 1 columns 3..5.
  const int maskOfSource[6] = {0x00, 0x00, 0xBF, 0xBF, 0xFF, 0xFF};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 3; ++i) {
      // Each cell takes 6 columns of the result, 3 of colour and 3 of mask. For k = 1 and i = 0
      // the source column is 3, its colour is at x = 6 and its mask at x = 9.
      int source = 3 * k + i;
      EXPECT_EQ(Rgb(s, 6 * k + i, 1), 0x445566u) << source;
      // The mask is 255 minus alpha, repeated in all three channels: 0xFF becomes 0x00, 0x40
      // becomes 0xBF and 0x00 becomes 0xFF.
      uint32_t m = maskOfSource[source];
      EXPECT_EQ(Rgb(s, 6 * k + 3 + i, 1), m << 16 | m << 8 | m) << source;
    }
  }
}

TEST(PngDecoder, OpaquePicturesStayColourOnlyEvenWhenAlphaIsAsked) {
  Bytes png = testing::MakePng(
      4, 1, [](int x, int) { return uint32_t(x * 0x10); }, false);
  DibSurface s;
  // Starts as true, so the test passes only if the decoder clears it.
  bool pairs = true;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), 1, s, &pairs));
  EXPECT_FALSE(pairs);
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(Rgb(s, 3, 0), 0x30u);
}

TEST(PngDecoder, RejectsBrokenAndShortStreams) {
  Bytes png = testing::MakePng(
      32, 32, [](int x, int y) { return uint32_t(x << 16 | y); }, false);
  // The closing IEND chunk takes 12 bytes, so cutting 30 also removes 18 bytes of what precedes
  // it.
  std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"signature only", Bytes(png.begin(), png.begin() + 8)},
      {"cut", Bytes(png.begin(), png.end() - 30)},
  };
  Bytes crc = png;
  // 8 bytes of signature, 8 of chunk length and type and 4 of width come first, so offset 20 is
  // the top byte of the height.
  crc[20] ^= 0xFF;  // inside the header chunk: its check sum fails
  cases.emplace_back("bad header", crc);
  for (auto& [name, bytes] : cases) {
    DibSurface s;
    EXPECT_FALSE(DecodePng(bytes.data(), bytes.size(), 0, s)) << name;
    EXPECT_FALSE(s.HoldsPicture()) << name;
  }
}

}  // namespace
}  // namespace qandor
