// The cursor decoder: .cur and .ico images with masks and hot spots, plain bitmaps and bad files.
#include <gtest/gtest.h>

#include <string>

#include "platform/Bytes.h"
#include "platform/CursorDecoder.h"

namespace qandor {
namespace {

// A BITMAPINFOHEADER and pixels. `pixel(x, y)` gives 0xRRGGBB (or ARGB for 32
// bits) with y counted from the top; `masked(x, y)` the AND-mask bit.
template <typename Pixel, typename Masked>
std::string Dib(int w, int h, int bpp, bool withMask, Pixel pixel, Masked masked) {
  std::string s;
  AppendLe32(s, 40);
  AppendLe32(s, w);
  // In an icon or cursor the header height counts the colour rows and the mask rows together, so a
  // 4-row image with a mask states 8.
  AppendLe32(s, withMask ? 2 * h : h);
  AppendLe16(s, 1);
  AppendLe16(s, bpp);
  // These six zero fields fill the header from 16 bytes up to the 40 it declares; zero compression
  // means plain pixels.
  for (int i = 0; i < 6; ++i) AppendLe32(s, 0);
  if (bpp == 1) {  // palette: black, white
    AppendLe32(s, 0x000000);
    AppendLe32(s, 0xFFFFFF);
  }
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which round up to 96
  // bits or 12 bytes.
  int stride = (w * bpp + 31) / 32 * 4;
  for (int row = 0; row < h; ++row) {
    // Bitmap rows are stored bottom up, so the first row written is y = h - 1.
    int y = h - 1 - row;
    std::string line(stride, '\0');
    for (int x = 0; x < w; ++x) {
      uint32_t c = pixel(x, y);
      if (bpp == 1) {
        // The leftmost pixel is the highest bit of its byte: x = 1 sets 0x40.
        if (c) line[x / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
      } else {
        // The low byte goes first, so 0xRRGGBB is stored as blue, green, red, with alpha fourth at
        // 32 bits.
        for (int k = 0; k < bpp / 8; ++k) line[x * (bpp / 8) + k] = static_cast<char>(c >> (8 * k));
      }
    }
    s += line;
  }
  if (withMask) {
    // The mask has one bit for each pixel whatever the colour depth, with the same 4-byte padding:
    // 8 pixels take 4 bytes.
    int maskStride = (w + 31) / 32 * 4;
    for (int row = 0; row < h; ++row) {
      int y = h - 1 - row;
      std::string line(maskStride, '\0');
      for (int x = 0; x < w; ++x)
        if (masked(x, y)) line[x / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
      s += line;
    }
  }
  return s;
}

// One image with its directory fields. In a cursor hotX and hotY are the hot spot; in an icon the
// same two fields hold the colour planes and bits per pixel.
struct Entry {
  int w, h, hotX, hotY;
  std::string image;
};

std::string IconFile(int type, const std::vector<Entry>& entries) {
  std::string s;
  AppendLe16(s, 0);
  AppendLe16(s, type);
  AppendLe16(s, static_cast<uint32_t>(entries.size()));
  // Image data begins after the 6-byte header and 16 bytes for each directory entry: at 22 for one
  // image, at 38 for two.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const Entry& e : entries) {
    s += static_cast<char>(e.w);
    s += static_cast<char>(e.h);
    s += '\0';
    s += '\0';
    AppendLe16(s, e.hotX);
    AppendLe16(s, e.hotY);
    AppendLe32(s, static_cast<uint32_t>(e.image.size()));
    AppendLe32(s, offset);
    offset += static_cast<uint32_t>(e.image.size());
  }
  // The images must follow in directory order, since the offsets above were added up that way.
  for (const Entry& e : entries) s += e.image;
  return s;
}

TEST(CursorDecoder, CursorWithMaskAndHotSpot) {
  // Left half red and opaque, right half masked out.
  auto image = Dib(
      8, 4, 24, true, [](int, int) { return 0xFF0000u; }, [](int x, int) { return x >= 4; });
  std::string file = IconFile(2, {{8, 4, 3, 2, image}});
  // Masked pixels with colour invert on the desktop: black here.
  auto maskedBlank = Dib(
      8, 4, 24, true, [](int x, int) { return x >= 4 ? 0u : 0x00FF00u; }, [](int x, int) { return x >= 4; });
  auto decoded = DecodeCursorFile(file);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 8);
  EXPECT_EQ(decoded->height, 4);
  EXPECT_EQ(decoded->hotX, 3);
  EXPECT_EQ(decoded->hotY, 2);
  EXPECT_EQ(decoded->argb[0], 0xFFFF0000u);
  // Pixel 7 is masked out yet red, so it comes out opaque black, whereas the masked pixel with
  // colour 0 in the second file becomes fully transparent.
  EXPECT_EQ(decoded->argb[7], 0xFF000000u);
  auto blank = DecodeCursorFile(IconFile(2, {{8, 4, 0, 0, maskedBlank}}));
  ASSERT_TRUE(blank.has_value());
  EXPECT_EQ(blank->argb[7], 0u);
  EXPECT_EQ(blank->argb[0], 0xFF00FF00u);
}

TEST(CursorDecoder, RowsComeOutTopDown) {
  auto image = Dib(
      2, 2, 1, true, [](int, int y) { return y == 0 ? 1u : 0u; }, [](int, int) { return false; });
  auto decoded = DecodeCursorFile(IconFile(2, {{2, 2, 0, 0, image}}));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->argb[0], 0xFFFFFFFFu);  // top row white
  // The image is 2 pixels wide, so index 2 is the start of the second row.
  EXPECT_EQ(decoded->argb[2], 0xFF000000u);  // bottom row black
}

TEST(CursorDecoder, IconPicksTheImageNearest32AndCentresTheHotSpot) {
  auto small = Dib(
      16, 16, 24, true, [](int, int) { return 0x0000FFu; }, [](int, int) { return false; });
  auto big = Dib(
      32, 32, 32, true, [](int, int) { return 0x80112233u; }, [](int, int) { return false; });
  // The 1 and 32 are planes and bit depth here. A decoder that took them for a hot spot would give
  // hotX 1 and not the centre, 32 / 2 = 16.
  auto decoded = DecodeCursorFile(IconFile(1, {{16, 16, 1, 32, small}, {32, 32, 1, 32, big}}));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 32);
  EXPECT_EQ(decoded->hotX, 16);
  EXPECT_EQ(decoded->argb[5], 0x80112233u);  // the image's own alpha wins over the mask
}

TEST(CursorDecoder, PlainBitmapIsOpaque) {
  std::string dib = Dib(
      3, 2, 24, false, [](int x, int) { return x == 0 ? 0x123456u : 0u; }, [](int, int) { return false; });
  std::string file = "BM";
  AppendLe32(file, static_cast<uint32_t>(14 + dib.size()));
  AppendLe32(file, 0);
  // Pixels start after the 14-byte file header and the 40-byte info header, as 24-bit images built
  // here have no palette.
  AppendLe32(file, 14 + 40);
  file += dib;
  auto decoded = DecodeCursorFile(file);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->hotX, 0);
  // The source has no alpha, so the decoder must supply 0xFF.
  EXPECT_EQ(decoded->argb[0], 0xFF123456u);
  EXPECT_EQ(decoded->argb[1], 0xFF000000u);
}

TEST(CursorDecoder, BadFilesAreRefused) {
  auto image = Dib(
      8, 8, 24, true, [](int, int) { return 0u; }, [](int, int) { return false; });
  std::string good = IconFile(2, {{8, 8, 0, 0, image}});
  // The undamaged file has to decode first, or the refusal of its shortened copy would prove
  // nothing.
  ASSERT_TRUE(DecodeCursorFile(good).has_value());
  // A directory size is a single byte and cannot hold 300, so only the bitmap header carries the
  // real width.
  std::string oversized =
      IconFile(2, {{0, 0, 0, 0,
                    Dib(
                        300, 4, 24, true, [](int, int) { return 0u; }, [](int, int) { return false; })}});
  // The length is given for the signature, and the zeros after it stand in for the rest; an image
  // that opens with a PNG signature is refused.
  std::string png =
      IconFile(1, {{16, 16, 0, 0, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')}});
  std::string badOffset = good;
  badOffset[6 + 12] = '\x7F';  // image offset far past the end
  // The third case needs its explicit length because it contains NUL bytes; it is a cursor header
  // announcing no images.
  const std::string cases[] = {
      "",        "BM",     std::string("\0\0\2\0\0\0", 6), good.substr(0, good.size() - 1), oversized, png,
      badOffset, "GIF89a",
  };
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(DecodeCursorFile(bytes).has_value()) << bytes.size() << " bytes";
  }
}

}  // namespace
}  // namespace qandor
