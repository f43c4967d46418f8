// Turning a picture plug-in's result into a picture: palettes, top-down rows and nonsense refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/SusiePictures.h"

namespace qandor {
namespace {

// A BITMAPINFOHEADER as a plug-in fills it, followed by `palette`.
std::vector<uint8_t> Info(int width, int height, int bits, uint32_t clrUsed, std::vector<uint32_t> palette) {
  std::vector<uint8_t> b(40 + 4 * palette.size(), 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height));
  b[12] = 1;
  b[14] = static_cast<uint8_t>(bits);
  put32(32, clrUsed);
  for (size_t i = 0; i < palette.size(); ++i) put32(40 + 4 * i, palette[i]);
  return b;
}

TEST(SusieResult, EightBitPicturesKeepTheirPalette) {
  std::vector<uint8_t> info = Info(2, 2, 8, 2, {0x00112233, 0x00445566});
  // Rows are padded to four bytes, so two 8-bit pixels are followed by two unused bytes.
  std::vector<uint8_t> bits = {1, 0, 0, 0, 0, 1, 0, 0};  // bottom row first
  DibSurface s;
  ASSERT_TRUE(DecodeSusieResult(info.data(), bits.data(), s));
  EXPECT_EQ(s.BitCount(), 8);
  EXPECT_EQ(s.Row(1)[0], 1);  // the bottom row
  EXPECT_EQ(s.Row(0)[1], 1);
  // The entry 0x00445566 lies in memory as 66 55 44 00, blue first, so red is 0x44.
  EXPECT_EQ(s.palette[1].rgbRed, 0x44);
}

TEST(SusieResult, TopDownRowsAreTurnedAndNonsenseIsRefused) {
  std::vector<uint8_t> info = Info(1, -2, 24, 0, {});
  std::vector<uint8_t> bits = {1, 2, 3, 0, 4, 5, 6, 0};  // top row first
  DibSurface s;
  ASSERT_TRUE(DecodeSusieResult(info.data(), bits.data(), s));
  EXPECT_EQ(s.Row(0)[0], 1);
  EXPECT_EQ(s.Row(1)[0], 4);
  for (auto bad : {Info(0, 2, 24, 0, {}), Info(2, 2, 7, 0, {}), Info(100000, 100000, 24, 0, {})}) {
    EXPECT_FALSE(DecodeSusieResult(bad.data(), bits.data(), s));
    // `s` still held the picture decoded above, so a refusal must also empty the surface.
    EXPECT_FALSE(s.HoldsPicture());
  }
}

TEST(SusieResult, APaletteLongerThanTheDepthIsCut) {
  // 1 bit claims 300 entries: only 2 are read.
  std::vector<uint8_t> info = Info(8, 1, 1, 300, {0x000000, 0xFFFFFF});
  std::vector<uint8_t> bits = {0x80, 0, 0, 0};
  DibSurface s;
  ASSERT_TRUE(DecodeSusieResult(info.data(), bits.data(), s));
  // The top bit of 0x80 is the leftmost pixel. A value of 1 shows that bits are unpacked to one
  // byte per pixel.
  EXPECT_EQ(s.Row(0)[0], 1);
  EXPECT_EQ(s.palette[1].rgbBlue, 0xFF);
}

}  // namespace
}  // namespace qandor
