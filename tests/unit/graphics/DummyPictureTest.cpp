// createdummy: the placeholder picture's file and what it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "graphics/decoders/BmpDecoder.h"
#include "platform/Bytes.h"
#include "tests/unit/graphics/PictureScriptFixture.h"

namespace qandor::test {
namespace {

// Runs the createdummy command and judges the file it leaves on disk, first by its header bytes
// and then as a decoded picture. FileBytes reads the file in binary, U32 picks little-endian
// fields out of it, and DecodeBmp turns the same bytes into pixels that are counted as dark by
// where they lie. U32 does not check its offset, so the size assertion has to come before the
// header checks.
class DummyPictureTest : public PictureScriptTest {
 protected:
  static std::string FileBytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static uint32_t U32(const std::string& b, size_t at) {
    return ReadLe32(reinterpret_cast<const uint8_t*>(b.data()) + at);
  }
};

TEST_F(DummyPictureTest, IsAWhite640By480BitmapWithItsNameInBlackFromLine180) {
  // The temporary stream closes at the end of this statement, so the older file is on disk before
  // the command runs.
  std::ofstream("dummy.bmp") << "an older file";
  Run("createdummy \"dummy.bmp\"");
  const std::string bytes = FileBytes("dummy.bmp");
  ASSERT_EQ(bytes.size(), 14u + 40u + 640u * 3u * 480u);  // replaced, no palette, rows of 1920 bytes
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(U32(bytes, 10), 54u);  // the pixels follow the two headers
  EXPECT_EQ(U32(bytes, 14), 40u);
  EXPECT_EQ(U32(bytes, 18), 640u);
  EXPECT_EQ(U32(bytes, 22), 480u);  // positive: rows bottom-up
  EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);

  DibSurface picture;
  ASSERT_TRUE(DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture));
  auto dark = [&](int x, int y) { return picture.bits()[(479 - y) * picture.stride + 3 * x] < 128; };
  int darkAbove = 0, darkInText = 0, darkRightOfText = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (!dark(x, y)) continue;
      // Rows from 280 down count here too, so the text must stay within the 100 rows 180 to 279.
      if (y < 180 || y >= 280) ++darkAbove;
      else if (x < 9 * 50) ++darkInText;  // nine half-width characters of 50 pixels
      else ++darkRightOfText;
    }
  }
  EXPECT_EQ(darkAbove, 0);
  EXPECT_GT(darkInText, 9 * 200);  // bold strokes of every character
  EXPECT_EQ(darkRightOfText, 0);
  EXPECT_EQ(picture.bits()[(479 - 479) * picture.stride], 255);  // white around the text
}

TEST_F(DummyPictureTest, AFileThatCannotBeWrittenTellsThePlayerAndTheGameGoesOn) {
  // The mov on the second script line proves that the failed write did not end the script.
  Run("createdummy \"no such folder/dummy.bmp\"\nmov %0,7");
  EXPECT_EQ(in.vars.numbers[0], 7);
  EXPECT_FALSE(std::ifstream("no such folder/dummy.bmp").good());
}

}  // namespace
}  // namespace qandor::test
