// The blender against a direct transcription of the composition formulas
// (a 256 x 256 table of a x b / 255, truncated), over every transparency
// mode, with and without constant opacity, on 24-bit and 8-bit pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/Blend.h"
#include "graphics/BlendKernels.h"

namespace qandor {
namespace {

// Integer division truncates, so 128 * 128 / 255 = 64.25 is stored as 64. The product is formed in
// int and the largest result, 255 * 255 / 255, is 255, so every entry fits a byte.
struct Table {
  uint8_t v[256][256];
  Table() {
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) v[a][b] = static_cast<uint8_t>(a * b / 255);
  }
};
// The table is built on the first call and shared by all later ones; callers hold a reference, not
// a copy.
const Table& Mul() {
  static const Table table;
  return table;
}

// A picture in the layout the blender takes: rows stored bottom-up, each padded to a multiple of 4
// bytes.
struct Picture {
  int width, height, stride, bitCount;
  std::vector<uint8_t> bits;
  std::vector<uint8_t> palette;  // 256 x BGRX when 8-bit
  Picture(int w, int h, int bpp) : width(w), height(h), bitCount(bpp) {
    // Rounds the row up to whole 32-bit words: 301 pixels of 24 bits are 7224 bits, which become
    // 226 words or 904 bytes, one more than the 903 bytes of pixels.
    stride = ((w * bpp + 31) / 32) * 4;
    bits.assign(static_cast<size_t>(stride) * h, 0);
  }
  // Row 0 is the top of the picture and therefore the last row in memory. Coordinates are not
  // checked, and bitCount / 8 gives whole bytes only for depths such as 8 and 24.
  uint8_t* At(int x, int y) {
    return bits.data() + static_cast<size_t>(height - 1 - y) * stride + x * (bitCount / 8);
  }
};

// Random pixels drawn from a small set of colours so that key colours occur
// often, and masks that mix 0, 255 and values between.
Picture MakeSource(int w, int h, int bpp, unsigned seed) {
  // A fixed seed gives the same pixels on every run, so a failing case can be repeated.
  std::mt19937 rng(seed);
  Picture p(w, h, bpp);
  if (bpp == 8) {
    p.palette.resize(1024);
    for (auto& b : p.palette) b = static_cast<uint8_t>(rng());
    // Only indices 0 to 5 occur, so the key index 2 set in SourceOf turns up in about one pixel in
    // six.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *p.At(x, y) = static_cast<uint8_t>(rng() % 6);
    return p;
  }
  // Bytes are in blue, green, red order. The entry {10, 20, 30} is the key colour that SourceOf
  // sets, so keyed pixels are frequent in mode 2.
  const uint8_t colours[5][3] = {{0, 255, 0}, {10, 20, 30}, {255, 255, 255}, {0, 0, 0}, {1, 2, 3}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      if (rng() % 3 == 0) {
        px[0] = static_cast<uint8_t>(rng()), px[1] = static_cast<uint8_t>(rng()),
        px[2] = static_cast<uint8_t>(rng());
      } else {
        std::memcpy(px, colours[rng() % 5], 3);
      }
      // Only the first byte is replaced, because that is the byte the reference reads as the mask
      // in mode 1.
      if (rng() % 4 == 0) px[0] = rng() % 2 ? 0 : 255;  // masks of pure 0 and 255
    }
  return p;
}

Picture MakeTarget(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Picture p(w, h, 24);
  for (auto& b : p.bits) b = static_cast<uint8_t>(rng());
  return p;
}

// The result points into the vectors of p and owns nothing, so p must outlive it and its vectors
// must not be resized meanwhile.
BlendSource SourceOf(Picture& p, int mode, int alpha, int cell, int cells) {
  BlendSource s;
  s.bits = p.bits.data();
  s.width = p.width;
  s.height = p.height;
  s.stride = p.stride;
  s.bitCount = p.bitCount;
  s.palette = p.bitCount == 8 ? p.palette.data() : nullptr;
  s.paletteSize = p.bitCount == 8 ? 256 : 0;
  s.transMode = mode;
  s.alpha = alpha;
  s.cell = cell;
  s.cellCount = cells;
  s.keyRed = 30, s.keyGreen = 20, s.keyBlue = 10;
  s.keyIndex = 2;
  return s;
}

// The formulas, pixel by pixel.
void ReferenceBlend(Picture& src, const BlendSource& s, Picture& dst, Rect clip, int x, int y) {
  // Deliberately slow and plain: each target pixel is clipped, tested against the key and mixed on
  // its own, so the result can be checked by reading the formulas.
  const auto& mul = Mul().v;
  // A cell number past the end means the last cell: cell 9 of 3 becomes cell 2.
  int cell = s.cell >= s.cellCount ? s.cellCount - 1 : s.cell;
  int strip = src.width / s.cellCount;
  // In mode 1 each cell holds the colours in its left half and the mask in its right half, so only
  // half the strip is drawn: a strip of 602 gives 301 columns.
  int cw = s.transMode == 1 ? strip / 2 : strip;
  int first = strip * cell;
  // The clip edges are inclusive, hence width - 1 and height - 1 as the upper limits. The
  // rectangle was passed by value, so the caller's copy does not change.
  clip.left = std::max(clip.left, 0), clip.top = std::max(clip.top, 0);
  clip.right = std::min(clip.right, dst.width - 1), clip.bottom = std::min(clip.bottom, dst.height - 1);
  bool eight = src.bitCount == 8;
  if (eight && s.transMode == 1) return;
  // Returns one channel, 0 for blue up to 2 for red. An 8-bit pixel is looked up in the palette,
  // whose entries are 4 bytes apart.
  auto colour = [&](int sx, int sy, int c) -> int {
    if (!eight) return src.At(sx, sy)[c];
    return src.palette[4 * *src.At(sx, sy) + c];
  };
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < cw; ++i) {
      int tx = x + i, ty = y + j;
      if (tx < clip.left || tx > clip.right || ty < clip.top || ty > clip.bottom) continue;
      int sx = first + i;
      uint8_t* d = dst.At(tx, ty);
      int mode = s.transMode;
      if (mode == 0 || mode == 2 || mode == 4) {
        bool isKey;
        if (eight) {
          // Key and pixel are compared as palette indices, not as colours, so two indices with the
          // same colour stay distinct. Modes 0 and 4 take the key from the top corner of the whole
          // picture, not of the current cell.
          int key = mode == 2 ? s.keyIndex : *src.At(mode == 0 ? 0 : src.width - 1, 0);
          isKey = *src.At(sx, j) == key;
        } else {
          int kx = mode == 0 ? 0 : src.width - 1;
          int kb = mode == 2 ? s.keyBlue : src.At(kx, 0)[0];
          int kg = mode == 2 ? s.keyGreen : src.At(kx, 0)[1];
          int kr = mode == 2 ? s.keyRed : src.At(kx, 0)[2];
          isKey = colour(sx, j, 0) == kb && colour(sx, j, 1) == kg && colour(sx, j, 2) == kr;
        }
        if (isKey) continue;
      }
      for (int c = 0; c < 3; ++c) {
        int sv = colour(sx, j, c), A = s.alpha;
        if (mode == 1) {
          // The mask is inverted: 0 gives the source its full weight and 255 leaves the target as
          // it was. It lies cw columns to the right of its colour pixel.
          int m = src.At(sx + cw, j)[0];
          if (A == -1) {
            d[c] = static_cast<uint8_t>(mul[sv][255 - m] + mul[d[c]][m]);
          } else {
            // The inverted mask is scaled by the constant opacity first, and the target gets the
            // remainder. With m = 0 and A = 128, a is 128 and the target's weight is 127. The two
            // weights add up to 255, so the sum cannot overflow a byte.
            int a = mul[255 - m][A];
            d[c] = static_cast<uint8_t>(mul[sv][a] + mul[d[c]][255 - a]);
          }
        } else {
          // Mode 3 and unknown modes end up here too, as do the pixels of modes 0, 2 and 4 that
          // did not match the key. Opacity 0 keeps the target, and 255 gives the same bytes as the
          // plain copy for -1.
          d[c] = A == -1 ? static_cast<uint8_t>(sv) : static_cast<uint8_t>(mul[sv][A] + mul[d[c]][255 - A]);
        }
      }
    }
}

TEST(BlendKernels, ExactDivisionMatchesTheTable) {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned b = 0; b < 256; ++b) ASSERT_EQ(MulDiv255Exact(a, b), Mul().v[a][b]) << a << " " << b;
}

TEST(BlendKernels, VectorAndScalarPathsAgreeOnEveryWeight) {
  // 256 x 256 pairs of source and target bytes under all 256 weights, run
  // through rows long enough for the vector path and with odd tails.
  std::vector<uint8_t> src(65536 + 7), dst0(65536 + 7), weight(65536 + 7);
  // The source takes the low byte of i and the target the next one, so the first 65536 positions
  // hold every pair once. The 7 extra bytes leave a tail that is no multiple of a vector width.
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = static_cast<uint8_t>(i), dst0[i] = static_cast<uint8_t>(i >> 8);
  for (unsigned w = 0; w < 256; ++w) {
    // The kernels write over their target, so each weight starts from fresh copies.
    std::vector<uint8_t> a = dst0, b = dst0;
    BlendBytesConstant(a.data(), src.data(), static_cast<int>(src.size()), w);
    std::fill(weight.begin(), weight.end(), static_cast<uint8_t>(w));
    BlendBytesWeighted(b.data(), src.data(), weight.data(), static_cast<int>(src.size()));
    for (size_t i = 0; i < src.size(); ++i) {
      // The weight is the source's share. Both products are truncated separately before they are
      // added; truncating the sum once could give a result one higher.
      uint8_t want = static_cast<uint8_t>(Mul().v[src[i]][w] + Mul().v[dst0[i]][255 - w]);
      ASSERT_EQ(a[i], want) << "constant w=" << w << " i=" << i;
      ASSERT_EQ(b[i], want) << "weighted w=" << w << " i=" << i;
    }
  }
}

TEST(BlendKernels, AlternateMixTouchesOnlyItsPhase) {
  std::vector<uint8_t> oldB(103), newB(103), out(103, 7);
  for (int i = 0; i < 103; ++i)
    oldB[i] = static_cast<uint8_t>(i * 5), newB[i] = static_cast<uint8_t>(250 - i);
  // The weight 100 belongs to the new bytes and 155 to the old ones, and phase 1 selects the odd
  // positions. At i = 1 this is 5 * 155 / 255 = 3 plus 249 * 100 / 255 = 97, so 100. Even
  // positions keep their initial 7.
  MixBytesAlternate(out.data(), oldB.data(), newB.data(), 103, 100, 1);
  for (int i = 0; i < 103; ++i) {
    uint8_t want = i % 2 ? static_cast<uint8_t>(Mul().v[oldB[i]][155] + Mul().v[newB[i]][100]) : 7;
    ASSERT_EQ(out[i], want) << i;
  }
}

// One parameter set. The name becomes part of the test's name, so it must be unique and made of
// characters that GoogleTest accepts there.
struct Case {
  const char* name;
  int bpp, mode, alpha, cells, cell, x, y;
  Rect clip;
};

class BlendCases : public ::testing::TestWithParam<Case> {};

TEST_P(BlendCases, MatchesTheFormulasToTheByte) {
  const Case& c = GetParam();
  // A wide source so rows run through several chunks and the vector path.
  int width = c.mode == 1 ? 2 * 301 * c.cells : 301 * c.cells;
  Picture src = MakeSource(width, 23, c.bpp, 11);
  // Both targets start with the same random bytes, so any pixel drawn by one path and not by the
  // other is very likely to differ.
  Picture got = MakeTarget(640, 40, 5), want = got;
  BlendSource s = SourceOf(src, c.mode, c.alpha, c.cell, c.cells);
  BlendPixels(s, BlendTarget{got.bits.data(), got.width, got.height, got.stride}, c.clip, c.x, c.y);
  ReferenceBlend(src, s, want, c.clip, c.x, c.y);
  // The whole buffer is compared, so a write outside the clip fails as well as a wrong colour
  // inside it.
  ASSERT_EQ(got.bits, want.bits);
}

// Both rectangles have inclusive edges; this one covers the 640 x 40 target exactly.
const Rect kAll{0, 0, 639, 39};
const Rect kInner{5, 3, 600, 30};

// Negative positions cut the source at the left and top, and kInner cuts at the clip instead of
// the target's edge. In outsideAbove the 23 rows placed at y = -23 end at row -1, just missing the
// target.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendCases,
    ::testing::Values(
        Case{"copy24", 24, 3, -1, 1, 0, 10, 4, kAll}, Case{"copy24a0", 24, 3, 0, 1, 0, 10, 4, kAll},
        Case{"copy24a77", 24, 3, 77, 1, 0, -20, -5, kAll},
        Case{"copy24a255", 24, 3, 255, 1, 0, 10, 4, kInner}, Case{"leftup24", 24, 0, -1, 1, 0, 7, 2, kAll},
        Case{"leftup24a90", 24, 0, 90, 1, 0, 7, 2, kAll}, Case{"rightup24", 24, 4, -1, 3, 1, 100, 20, kAll},
        Case{"rightup24a200", 24, 4, 200, 3, 2, -50, 0, kInner},
        Case{"key24", 24, 2, -1, 1, 0, 400, 30, kAll}, Case{"key24a1", 24, 2, 1, 1, 0, 0, 0, kInner},
        Case{"alpha24", 24, 1, -1, 1, 0, 3, 1, kAll}, Case{"alpha24a128", 24, 1, 128, 1, 0, 3, 1, kAll},
        Case{"alpha24cells", 24, 1, -1, 2, 1, -9, 6, kInner}, Case{"alpha24a0", 24, 1, 0, 2, 0, 9, 6, kAll},
        Case{"cellBeyondLast", 24, 3, -1, 3, 9, 5, 5, kAll}, Case{"copy8", 8, 3, -1, 1, 0, 10, 4, kAll},
        Case{"copy8a60", 8, 3, 60, 1, 0, -3, -3, kAll}, Case{"leftup8", 8, 0, -1, 2, 1, 10, 4, kInner},
        Case{"rightup8a250", 8, 4, 250, 1, 0, 10, 4, kAll}, Case{"keyIndex8", 8, 2, -1, 1, 0, 20, 4, kAll},
        Case{"keyIndex8a33", 8, 2, 33, 1, 0, 20, 4, kAll},
        Case{"alpha8DrawsNothing", 8, 1, -1, 1, 0, 0, 0, kAll},
        Case{"unknownModeCopies", 24, 7, -1, 1, 0, 1, 1, kAll},
        Case{"outsideRight", 24, 3, -1, 1, 0, 700, 0, kAll},
        Case{"outsideAbove", 24, 1, -1, 1, 0, 0, -23, kAll},
        Case{"clipBeyondTarget", 24, 3, 10, 1, 0, 500, 30, Rect{-10, -10, 5000, 5000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Blend, LeftUpKeyComesFromCellZeroAndRightUpFromTheLastCell) {
  // Two cells of 2 x 1: cell 0 = (A, B), cell 1 = (B, C). Mode 0 keys out A in
  // every cell; mode 4 keys out C.
  Picture src(4, 1, 24);
  const uint8_t A[3] = {1, 1, 1}, B[3] = {2, 2, 2}, C[3] = {3, 3, 3};
  std::memcpy(src.At(0, 0), A, 3), std::memcpy(src.At(1, 0), B, 3);
  std::memcpy(src.At(2, 0), A, 3), std::memcpy(src.At(3, 0), C, 3);
  for (int mode : {0, 4}) {
    // The target starts black, so a skipped pixel reads 0, a value that none of the source colours
    // has.
    Picture dst(4, 1, 24);
    // Cell 1 is drawn, source columns 2 and 3. The mode 0 key comes from column 0 and so skips
    // column 2; the mode 4 key comes from column 3 and skips that column itself.
    BlendSource s = SourceOf(src, mode, -1, 1, 2);
    BlendPixels(s, BlendTarget{dst.bits.data(), 4, 1, dst.stride}, Rect{0, 0, 3, 0}, 0, 0);
    if (mode == 0) {
      EXPECT_EQ(dst.At(0, 0)[0], 0);  // A keyed out
      EXPECT_EQ(dst.At(1, 0)[0], 3);
    } else {
      EXPECT_EQ(dst.At(0, 0)[0], 1);
      EXPECT_EQ(dst.At(1, 0)[0], 0);  // C keyed out
    }
  }
}

TEST(Blend, PicturesOfOtherDepthsAndEmptyPicturesDrawNothing) {
  Picture src = MakeSource(8, 8, 24, 3);
  Picture dst = MakeTarget(16, 16, 4), before = dst;
  BlendSource s = SourceOf(src, 3, -1, 0, 1);
  BlendTarget t{dst.bits.data(), 16, 16, dst.stride};
  s.bitCount = 4, s.paletteSize = 16;
  BlendPixels(s, t, Rect{0, 0, 15, 15}, 0, 0);
  // The source is set up afresh before each change, so each call is refused for one reason alone.
  s = SourceOf(src, 3, -1, 0, 1);
  s.bits = nullptr;
  BlendPixels(s, t, Rect{0, 0, 15, 15}, 0, 0);
  s = SourceOf(src, 3, -1, 0, 0);  // no cells
  BlendPixels(s, t, Rect{0, 0, 15, 15}, 0, 0);
  EXPECT_EQ(dst.bits, before.bits);
}

}  // namespace
}  // namespace qandor
