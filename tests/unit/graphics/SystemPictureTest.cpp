// The system picture loader: GIF decoding, and the choice of decoder by the
// file's first bytes for JPEG, GIF, BMP and icons.
#include <gtest/gtest.h>

#include <string>

#include "PictureFixtures.h"
#include "graphics/decoders/GifDecoder.h"
#include "graphics/decoders/SystemPictureDecoder.h"

namespace qandor {
namespace {

using testing::Bytes;
using testing::GifSpec;

// Checks that GIF, JPEG, BMP and icon bytes built in memory decode to the expected colours, and
// that broken or unsupported input is refused with no picture left in the output. The GIF tests
// call DecodeGif directly; the SystemPicture tests go through SniffPictureFormat and
// DecodeSystemPicture. Results are compared through Pixels, which collects Rgb for each pixel from
// the top row down. Rgb reads three bytes per pixel, blue first, so it fits 24-bit surfaces only,
// and the tests check the depth as well.
uint32_t Rgb(const DibSurface& s, int x, int y) {
  const uint8_t* p = s.Row(y) + 3 * x;
  return p[2] << 16 | p[1] << 8 | p[0];
}

// The colours of every pixel, top row first.
std::vector<uint32_t> Pixels(const DibSurface& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) out.push_back(Rgb(s, x, y));
  }
  return out;
}

// These match the default GifSpec palette: index 0 is K, 1 is R, 2 is G and 3 is B, so the indices
// {1, 2, 3, 0} must decode to {R, G, B, K}.
constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, K = 0x000000;

struct GifCase {
  const char* what;
  GifSpec spec;
  // Expected size of the decoded surface, which is that of the GIF screen and not of the picture
  // placed on it.
  int width, height;
  std::vector<uint32_t> pixels;
};

// Screen and picture get the same size, so the four indices cover the whole output.
GifSpec TwoByTwo(std::vector<uint8_t> indices) {
  GifSpec s;
  s.screenWidth = s.width = 2;
  s.screenHeight = s.height = 2;
  s.indices = std::move(indices);
  return s;
}

TEST(GifDecoder, DecodesTheFirstPictureOntoItsScreen) {
  GifSpec local = TwoByTwo({1, 2, 3, 0});
  local.localPalette = true;
  GifSpec transparent = TwoByTwo({1, 2, 3, 1});
  transparent.transparent = 1;
  GifSpec placed;
  // A 2x1 picture at (1, 1) on a 3x2 screen fills only the last two pixels; the four it does not
  // cover must come out black.
  placed.screenWidth = 3, placed.screenHeight = 2;
  placed.left = 1, placed.top = 1, placed.width = 2, placed.height = 1;
  placed.indices = {2, 3};
  GifSpec interlaced;
  // Nine rows give each of the four GIF interlace passes something to carry: rows 0 and 8, then 4,
  // then 2 and 6, then 1, 3, 5 and 7. The expected colours are in screen order, so rows left in
  // file order would fail.
  interlaced.screenWidth = interlaced.width = 1;
  interlaced.screenHeight = interlaced.height = 9;
  interlaced.interlaced = true;
  interlaced.indices = {1, 2, 3, 1, 2, 3, 1, 2, 3};
  // The first picture is all blue and the second uses index 2, green, so showing the wrong one is
  // noticed.
  GifSpec animation = TwoByTwo({3, 3, 3, 3});
  animation.secondPicture = true;
  GifSpec shortPalette = TwoByTwo({1, 2, 3, 1});
  shortPalette.palette = {0x000000, 0xFF0000};  // indices 2 and 3 name no colour

  const GifCase cases[] = {
      {"global palette", TwoByTwo({1, 2, 3, 0}), 2, 2, {R, G, B, K}},
      {"local palette", local, 2, 2, {R, G, B, K}},
      {"transparent colour is black", transparent, 2, 2, {K, G, B, K}},
      {"picture at an offset", placed, 3, 2, {K, K, K, K, G, B}},
      {"interlaced rows", interlaced, 1, 9, {R, G, B, R, G, B, R, G, B}},
      {"an animation shows its first picture", animation, 2, 2, {B, B, B, B}},
      {"indices beyond the palette are black", shortPalette, 2, 2, {R, K, K, R}},
  };
  for (const GifCase& c : cases) {
    Bytes gif = testing::MakeGif(c.spec);
    DibSurface out;
    ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), out)) << c.what;
    EXPECT_EQ(out.BitCount(), 24) << c.what;
    EXPECT_EQ(out.width, c.width) << c.what;
    EXPECT_EQ(out.height, c.height) << c.what;
    EXPECT_EQ(Pixels(out), c.pixels) << c.what;
  }
}

TEST(GifDecoder, RejectsBrokenFiles) {
  const Bytes good = testing::MakeGif(TwoByTwo({1, 2, 3, 0}));
  Bytes badSignature = good;
  // Bytes 3 and 4 are the version digits after "GIF"; the result is "GIF99a", which is neither 87a
  // nor 89a.
  badSignature[3] = '9';
  badSignature[4] = '9';
  Bytes noPicture(good.begin(), good.begin() + 13 + 3 * 4);  // header and palette only
  // 0x3B is the GIF trailer, so this file ends in the regular way and lacks only a picture.
  noPicture.push_back(0x3B);
  GifSpec noPalette = TwoByTwo({1, 1, 1, 1});
  Bytes withoutPalette = testing::MakeGif(noPalette);
  withoutPalette[10] &= 0x7F;  // the screen's palette flag off: no palette at all
  // The 12 palette bytes go as well as the flag, so that the picture follows the 13-byte header
  // directly and the missing palette is the only fault.
  withoutPalette.erase(withoutPalette.begin() + 13, withoutPalette.begin() + 13 + 3 * 4);
  GifSpec huge;
  // The picture is a single pixel, but a 24-bit surface for this screen would need about 12.9
  // billion bytes.
  huge.screenWidth = huge.screenHeight = 65535;
  huge.width = huge.height = 1;
  huge.indices = {1};
  const Bytes hugeScreen = testing::MakeGif(huge);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"bad signature", badSignature},
      {"no picture", noPicture},
      {"no palette", withoutPalette},
      {"screen too large", hugeScreen},
      {"cut off", Bytes(good.begin(), good.end() - 6)},
      {"empty", Bytes{}},
  };
  for (const auto& c : cases) {
    DibSurface out;
    EXPECT_FALSE(DecodeGif(c.bytes.data(), c.bytes.size(), out)) << c.what;
    EXPECT_FALSE(out.HoldsPicture()) << c.what;
  }
}

// A 2 x 1 icon of 32 bits: an opaque red pixel and a half transparent white.
Bytes TinyIcon() {
  Bytes s = {0, 0, 1, 0, 1, 0};  // icon directory, one image
  Bytes dib;
  AppendLe32(dib, 40);
  AppendLe32(dib, 2);
  AppendLe32(dib, 2);  // twice the height: colour and mask
  AppendLe16(dib, 1);
  AppendLe16(dib, 32);
  // Six zero fields complete the header: 16 bytes are written so far, and 24 more make 40.
  for (int i = 0; i < 6; ++i) AppendLe32(dib, 0);
  AppendLe32(dib, 0xFFFF0000);
  AppendLe32(dib, 0x80FFFFFF);
  AppendLe32(dib, 0);  // the AND mask row, all opaque
  // The directory entry comes after the image is built because it records the image's size, here
  // 40 + 8 + 4 = 52 bytes.
  s.insert(s.end(), {2, 1, 0, 0});
  AppendLe16(s, 1);
  AppendLe16(s, 32);
  AppendLe32(s, static_cast<uint32_t>(dib.size()));
  // Offset of the image data: 6 bytes of directory and 16 of this one entry.
  AppendLe32(s, 22);
  s.insert(s.end(), dib.begin(), dib.end());
  return s;
}

TEST(SystemPicture, ChoosesTheDecoderByTheFirstBytes) {
  testing::BmpSpec palette;
  palette.width = 2, palette.height = 1, palette.bitCount = 8;
  palette.palette = {0x000000, 0x00FF00};
  // One row of two indices, padded to four bytes; the loader must turn them into 24-bit colours.
  palette.pixels = {1, 0, 0, 0};
  const struct {
    const char* what;
    Bytes bytes;
    PictureFormat format;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"gif", testing::MakeGif(TwoByTwo({1, 2, 3, 0})), PictureFormat::Gif, {R, G, B, K}},
      {"jpeg", testing::MakeJpeg(2, 1, [](int, int) { return 0u; }), PictureFormat::Jpeg, {K, K}},
      {"palette bmp as 24 bits", testing::MakeBmp(palette), PictureFormat::Bmp, {G, K}},
      {"icon over black", TinyIcon(), PictureFormat::Icon, {R, 0x808080}},
  };
  // In the icon, white with alpha 0x80 over black gives 255 * 128 / 255 = 128 per channel, hence
  // 0x808080.
  for (const auto& c : cases) {
    EXPECT_EQ(SniffPictureFormat(c.bytes.data(), c.bytes.size()), c.format) << c.what;
    DibSurface out;
    ASSERT_TRUE(DecodeSystemPicture(c.bytes.data(), c.bytes.size(), out)) << c.what;
    EXPECT_EQ(out.BitCount(), 24) << c.what;
    EXPECT_EQ(Pixels(out), c.pixels) << c.what;
  }
}

TEST(SystemPicture, RefusesWhatItDoesNotRead) {
  const Bytes png = testing::MakePng(
      1, 1, [](int, int) { return 0xFF000000u; }, false);
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  Bytes brokenGif = testing::MakeGif(TwoByTwo({1, 1, 1, 1}));
  // Twenty bytes keep the GIF signature but end inside the palette, so the first bytes look right
  // and decoding must still fail.
  brokenGif.resize(20);
  for (const Bytes& bytes : {png, text, brokenGif, Bytes{}}) {
    DibSurface out;
    EXPECT_FALSE(DecodeSystemPicture(bytes.data(), bytes.size(), out));
    EXPECT_FALSE(out.HoldsPicture());
  }
  // The PNG is a complete file; it is refused because its first bytes match no format known here.
  EXPECT_EQ(SniffPictureFormat(png.data(), png.size()), PictureFormat::Unknown);
}

}  // namespace
}  // namespace qandor
