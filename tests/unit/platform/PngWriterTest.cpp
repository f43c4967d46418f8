// The PNG writer of screenshots: row and channel order, bad views and paths.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PngWriter.h"

namespace qandor {
namespace {

std::string TempName(const char* stem) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/" + stem + std::to_string(::getpid()) + ".png";
}

TEST(PngWriter, WritesTopRowFirstInRgbOrder) {
  // 3 x 2 picture, bottom-up, stride padded to 12 bytes.
  const int width = 3, height = 2, stride = 12;
  std::vector<uint8_t> bits(stride * height, 0);
  // Bottom row (first in memory): pixel 0 pure blue. Top row: pixel 2 pure red.
  bits[0] = 255;
  // Pixels are three bytes in blue, green, red order, so this is byte 12 + 6 + 2 = 20.
  bits[stride + 2 * 3 + 2] = 255;
  std::string path = TempName("qandor-png-");
  ASSERT_TRUE(WritePng(path, PixelView{bits.data(), width, height, stride}));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  std::remove(path.c_str());
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  // Top row, pixel 2: red.
  EXPECT_EQ(rgb[2 * 3 + 0], 255);
  EXPECT_EQ(rgb[2 * 3 + 2], 0);
  // Bottom row, pixel 0: blue.
  EXPECT_EQ(rgb[width * 3 + 0], 0);
  EXPECT_EQ(rgb[width * 3 + 2], 255);
}

TEST(PngWriter, RefusesABadViewOrPath) {
  std::vector<uint8_t> bits(12, 0);
  // Four pixels of three bytes need 12 bytes a row, more than the stride of 8.
  EXPECT_FALSE(WritePng(TempName("qandor-bad-"), PixelView{bits.data(), 4, 1, 8}));
  EXPECT_FALSE(WritePng(TempName("qandor-bad-"), PixelView{nullptr, 1, 1, 4}));
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", PixelView{bits.data(), 1, 1, 4}));
}

}  // namespace
}  // namespace qandor
