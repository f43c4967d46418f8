// The SPB picture codec: round trips of every shape, difference coding and malformed streams.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/SpbCodec.h"

namespace qandor {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks the SPB codec from two sides: pictures from MakePicture go through EncodeSpb and back,
// and streams written bit by bit with Bits pin down what DecodeSpb must read. Such a stream holds
// a 16-bit width and height, then for each of three channels an 8-bit start value and groups of a
// 3-bit code with its data. Bits appends the highest bit first and can be chained; unused bits of
// its last byte stay zero. Picture24 stores the bottom row first, which At turns round for the
// checks.
class Bits {
 public:
  Bits& Put(uint64_t value, int n) {
    // A new byte is begun whenever the earlier ones are full, so values may straddle bytes. On an
    // empty writer, Put(5, 3) sets the top bits 101 and gives 0xA0.
    for (int i = n - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
    return *this;
  }
  Bytes Done() const { return bytes_; }

 private:
  Bytes bytes_;
  int used_ = 0;
};

Picture24 MakePicture(int width, int height, uint32_t seed, int noise) {
  Picture24 p;
  p.width = width;
  p.height = height;
  // Rows are padded to a multiple of four bytes: width 5 needs 15 and gets 16. The padding stays
  // zero, and the round trip compares it too.
  p.stride = (width * 3 + 3) & ~3;
  p.bits.assign(static_cast<size_t>(p.stride) * height, 0);
  // The fixed seed makes the noise the same on each run. A noise of 0 leaves a smooth slope, while
  // 256 can change a channel by any byte value.
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        p.bits[static_cast<size_t>(y) * p.stride + x * 3 + c] =
            static_cast<uint8_t>(x * (c + 1) + y * 7 + (noise ? random() % noise : 0));
  return p;
}

// Channel value of the pixel at (x, y) counted from the top.
uint8_t At(const Picture24& p, int x, int y, int c) {
  return p.bits[static_cast<size_t>(p.height - 1 - y) * p.stride + x * 3 + c];
}

TEST(Spb, RoundTripsPicturesOfEveryShape) {
  struct Case {
    int width, height, noise;
  };
  const Case cases[] = {{1, 1, 0},   {1, 9, 0},   {9, 1, 3},     {3, 3, 256}, {5, 7, 2},
                        {64, 48, 0}, {33, 17, 9}, {17, 33, 256}, {640, 2, 40}};
  // A 1x1 picture has nothing behind its start values, while 5x7 leaves 34 pixels per channel,
  // which groups of four do not divide evenly.
  for (const Case& c : cases) {
    Picture24 picture = MakePicture(c.width, c.height, c.width * 31 + c.height, c.noise);
    Bytes stream = EncodeSpb(picture);
    Picture24 back;
    ASSERT_TRUE(DecodeSpb(stream.data(), stream.size(), back)) << c.width << "x" << c.height;
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.stride, picture.stride);
    EXPECT_EQ(back.bits, picture.bits) << c.width << "x" << c.height;
  }
}

TEST(Spb, SmoothPicturesShrink) {
  Picture24 picture = MakePicture(200, 100, 1, 0);
  EXPECT_LT(EncodeSpb(picture).size(), picture.bits.size() / 2);
}

TEST(Spb, OneBitDifferencesAndSnakeOrder) {
  // 3x2 picture: start value, then one group of code 7 + bit 0 (1-bit
  // differences: 1 adds one, 0 keeps), then a group of code 0 (repeats).
  Bits bits;
  bits.Put(3, 16).Put(2, 16);
  // Start values 10, 20 and 30 differ so that mixed-up channels show. For the first, the bits 1,
  // 0, 1, 1 give 11, 11, 12, 13, and the repeat group supplies the sixth pixel, 13.
  for (int channel = 0; channel < 3; ++channel) {
    bits.Put(10 * (channel + 1), 8);
    bits.Put(7, 3).Put(0, 1).Put(1, 1).Put(0, 1).Put(1, 1).Put(1, 1);
    bits.Put(0, 3);
  }
  Bytes stream = bits.Done();
  Picture24 p;
  ASSERT_TRUE(DecodeSpb(stream.data(), stream.size(), p));
  for (int c = 0; c < 3; ++c) {
    int base = 10 * (c + 1);
    // Visit order: (0,0) (1,0) (2,0) (2,1) (1,1) (0,1).
    EXPECT_EQ(At(p, 0, 0, c), base);
    EXPECT_EQ(At(p, 1, 0, c), base + 1);
    EXPECT_EQ(At(p, 2, 0, c), base + 1);
    EXPECT_EQ(At(p, 2, 1, c), base + 2);
    EXPECT_EQ(At(p, 1, 1, c), base + 3);
    EXPECT_EQ(At(p, 0, 1, c), base + 3);
  }
}

TEST(Spb, SurplusValuesOfTheLastGroupAreReadAndDropped) {
  // 2x1 picture: each channel has one group of four raw bytes (code 6) of
  // which only the first is a pixel; the next channel starts behind them.
  Bits bits;
  bits.Put(2, 16).Put(1, 16);
  for (int channel = 0; channel < 3; ++channel)
    bits.Put(channel, 8).Put(6, 3).Put(0x50 + channel, 8).Put(0xEE, 8).Put(0xEE, 8).Put(0xEE, 8);
  Bytes stream = bits.Done();
  Picture24 p;
  ASSERT_TRUE(DecodeSpb(stream.data(), stream.size(), p));
  // Two pixels take six bytes and the row is padded to eight, hence the two zeros at the end.
  EXPECT_EQ(p.bits, (Bytes{0, 1, 2, 0x50, 0x51, 0x52, 0, 0}));
}

TEST(Spb, DifferencesWrapAsBytes) {
  // Code 1 (3-bit values): 7 adds 4, 6 subtracts 3.
  Bits bits;
  bits.Put(5, 16).Put(1, 16);
  // Both ends of the byte range are crossed: 254 + 4 is kept as 2, and 2 - 3 as 255. The second 6
  // then gives 252, and the 0 keeps it.
  for (int channel = 0; channel < 3; ++channel)
    bits.Put(254, 8).Put(1, 3).Put(7, 3).Put(6, 3).Put(6, 3).Put(0, 3);
  Bytes stream = bits.Done();
  Picture24 p;
  ASSERT_TRUE(DecodeSpb(stream.data(), stream.size(), p));
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(At(p, 0, 0, c), 254);
    EXPECT_EQ(At(p, 1, 0, c), 2);  // 254 + 4, low byte
    EXPECT_EQ(At(p, 2, 0, c), 255);
    EXPECT_EQ(At(p, 3, 0, c), 252);
    EXPECT_EQ(At(p, 4, 0, c), 252);
  }
}

TEST(Spb, RejectsMalformedStreamsAndLeavesThePictureAlone) {
  Bytes good = EncodeSpb(MakePicture(13, 11, 5, 256));
  Picture24 untouched;
  // The width 99 is a marker: a decoder that wrote the size before finding the fault would
  // overwrite it.
  untouched.width = 99;
  // Each shorter prefix must fail, from no bytes at all to the stream lacking just its last byte.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    Picture24 p = untouched;
    EXPECT_FALSE(DecodeSpb(good.data(), cut, p)) << "cut at " << cut;
    EXPECT_EQ(p.width, 99);
  }
  const Bytes zeroWidth = Bits().Put(0, 16).Put(5, 16).Put(0, 32).Done();
  const Bytes zeroHeight = Bits().Put(5, 16).Put(0, 16).Put(0, 32).Done();
  // The sizes ask for about 12.9 billion bytes of pixels from a stream of 12 bytes.
  const Bytes huge = Bits().Put(0xFFFF, 16).Put(0xFFFF, 16).Put(0, 64).Done();
  for (const Bytes& bad : {zeroWidth, zeroHeight, huge}) {
    Picture24 p = untouched;
    EXPECT_FALSE(DecodeSpb(bad.data(), bad.size(), p));
    EXPECT_EQ(p.width, 99);
  }
}

}  // namespace
}  // namespace qandor
