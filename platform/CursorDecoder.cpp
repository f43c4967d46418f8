/*
 * Decodes cursor, icon and bitmap files into top-down ARGB pictures. DecodeCursorFile tells the
 * formats apart by their first bytes; both paths then go through ReadDibHeader, which checks the
 * sizes and the extent of the data, and DecodeDib, which reads the pixels. The pixel code does no
 * bounds checks of its own, so it must be given only a layout that ReadDibHeader has accepted for
 * the same reader.
 */
#include "platform/CursorDecoder.h"

#include <cstdlib>

#include "platform/Bytes.h"

namespace qandor {

namespace {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  // Written as a subtraction because offset + length could wrap around; the first test keeps the
  // subtraction from going below zero.
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  // This and the readers below do not check the range; a Has call must have covered the bytes.
  uint8_t U8(uint64_t at) const { return static_cast<uint8_t>(bytes_[at]); }
  uint16_t U16(uint64_t at) const { return ReadLe16(At(at)); }
  uint32_t U32(uint64_t at) const { return ReadLe32(At(at)); }
  int32_t I32(uint64_t at) const { return static_cast<int32_t>(U32(at)); }
  std::string_view Sub(uint64_t offset, uint64_t length) const { return bytes_.substr(offset, length); }

 private:
  const uint8_t* At(uint64_t at) const { return reinterpret_cast<const uint8_t*>(bytes_.data()) + at; }
  std::string_view bytes_;
};

// Bytes per stored row, padded to a multiple of 4: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, so 16 bytes.
uint64_t RowStride(uint64_t width, uint64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Where the parts of one image lie; the `At` fields are byte offsets within the reader that the
// header was read from.
struct DibLayout {
  int width = 0;
  int height = 0;  // height of the colour image (without the mask)
  bool bottomUp = true;
  int bitsPerPixel = 0;
  uint64_t paletteAt = 0;
  uint32_t paletteCount = 0;
  uint64_t pixelsAt = 0;
};

// Reads a BITMAPINFOHEADER at `at`. `withMask`: the header's height counts
// the colour image and the AND mask (icon and cursor images).
std::optional<DibLayout> ReadDibHeader(const ByteReader& r, uint64_t at, bool withMask) {
  if (!r.Has(at, 40)) return std::nullopt;
  uint32_t headerSize = r.U32(at);
  // Longer headers are accepted and their extra fields skipped, since the palette is located by
  // headerSize.
  if (headerSize < 40 || !r.Has(at, headerSize)) return std::nullopt;
  DibLayout dib;
  int32_t width = r.I32(at + 4);
  int32_t height = r.I32(at + 8);
  dib.bitsPerPixel = r.U16(at + 14);
  uint32_t compression = r.U32(at + 16);
  uint32_t colorsUsed = r.U32(at + 32);
  if (compression != 0) return std::nullopt;  // BI_RGB only
  // A negative height means the rows are stored top-down. INT32_MIN is refused because it has no
  // positive counterpart.
  if (height < 0) {
    if (withMask || height == INT32_MIN) return std::nullopt;
    dib.bottomUp = false;
    height = -height;
  }
  // A 32 by 32 cursor states a height of 64: 32 colour rows and 32 mask rows.
  if (withMask) height /= 2;
  if (width <= 0 || height <= 0 || width > kMaxCursorSide || height > kMaxCursorSide) {
    return std::nullopt;
  }
  dib.width = width;
  dib.height = height;
  switch (dib.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
      // A count of 0 stands for the full palette, for example 16 entries at 4 bits.
      dib.paletteCount = colorsUsed != 0 ? colorsUsed : (1u << dib.bitsPerPixel);
      if (dib.paletteCount > (1u << dib.bitsPerPixel)) return std::nullopt;
      break;
    case 24:
    case 32: dib.paletteCount = 0; break;
    default: return std::nullopt;
  }
  dib.paletteAt = at + headerSize;
  dib.pixelsAt = dib.paletteAt + 4ull * dib.paletteCount;
  uint64_t colorBytes = RowStride(dib.width, dib.bitsPerPixel) * dib.height;
  uint64_t maskBytes = withMask ? RowStride(dib.width, 1) * dib.height : 0;
  // This check is what lets the pixel loops read freely; with a mask, the mask rows must be
  // present as well.
  if (!r.Has(dib.paletteAt, 4ull * dib.paletteCount) || !r.Has(dib.pixelsAt, colorBytes + maskBytes)) {
    return std::nullopt;
  }
  return dib;
}

// Colour of pixel (x, row) of the stored rows (row 0 = first stored row),
// with its alpha byte for 32-bit images.
uint32_t StoredPixel(const ByteReader& r, const DibLayout& dib, int x, int row) {
  uint64_t rowAt = dib.pixelsAt + RowStride(dib.width, dib.bitsPerPixel) * row;
  auto paletteColor = [&](uint32_t index) -> uint32_t {
    // The pixel data may name an entry beyond a shortened palette; it reads as black.
    if (index >= dib.paletteCount) return 0;
    uint64_t p = dib.paletteAt + 4ull * index;
    return (static_cast<uint32_t>(r.U8(p + 2)) << 16) | (r.U8(p + 1) << 8) | r.U8(p);
  };
  switch (dib.bitsPerPixel) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
    case 1: return paletteColor((r.U8(rowAt + x / 8) >> (7 - x % 8)) & 1);
    case 4: return paletteColor((r.U8(rowAt + x / 2) >> (x % 2 == 0 ? 4 : 0)) & 0xF);
    case 8: return paletteColor(r.U8(rowAt + x));
    case 24: {
      uint64_t p = rowAt + 3ull * x;
      return (static_cast<uint32_t>(r.U8(p + 2)) << 16) | (r.U8(p + 1) << 8) | r.U8(p);
    }
    default: return r.U32(rowAt + 4ull * x);  // 32 bits: B, G, R, A
  }
}

CursorImage DecodeDib(const ByteReader& r, const DibLayout& dib, bool withMask) {
  CursorImage image;
  image.width = dib.width;
  image.height = dib.height;
  image.argb.resize(static_cast<size_t>(dib.width) * dib.height);
  // Many 32-bit images leave the fourth byte at zero throughout. One nonzero value makes the alpha
  // bytes count and the mask is then ignored; otherwise the mask alone decides.
  bool hasAlpha = false;
  if (dib.bitsPerPixel == 32) {
    for (int row = 0; row < dib.height && !hasAlpha; ++row)
      for (int x = 0; x < dib.width; ++x)
        if (StoredPixel(r, dib, x, row) >> 24) {
          hasAlpha = true;
          break;
        }
  }
  uint64_t maskAt = dib.pixelsAt + RowStride(dib.width, dib.bitsPerPixel) * dib.height;
  uint64_t maskStride = RowStride(dib.width, 1);
  for (int row = 0; row < dib.height; ++row) {
    // Stored row 0 of a bottom-up image is the bottom line, so at height 32 it goes to y = 31. The
    // mask rows below use the same stored order.
    int y = dib.bottomUp ? dib.height - 1 - row : row;
    for (int x = 0; x < dib.width; ++x) {
      uint32_t color = StoredPixel(r, dib, x, row);
      uint32_t out;
      if (hasAlpha) {
        out = color;
      } else {
        color &= 0xFFFFFF;
        bool transparent = withMask && ((r.U8(maskAt + maskStride * row + x / 8) >> (7 - x % 8)) & 1);
        // A masked pixel with colour inverts the screen on the desktop; an
        // image cursor cannot invert, so it becomes black.
        if (!transparent) out = 0xFF000000u | color;
        else out = color != 0 ? 0xFF000000u : 0;
      }
      image.argb[static_cast<size_t>(y) * dib.width + x] = out;
    }
  }
  return image;
}

// Picks one image from the directory; the caller has checked the six header bytes. Unusable
// entries are skipped, so the result is empty only when no entry can be decoded.
std::optional<CursorImage> DecodeIconDirectory(const ByteReader& r) {
  uint16_t type = r.U16(2);
  uint16_t count = r.U16(4);
  if (count == 0 || !r.Has(6, 16ull * count)) return std::nullopt;
  std::optional<CursorImage> best;
  int bestDistance = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint64_t entry = 6 + 16ull * i;
    uint32_t size = r.U32(entry + 8);
    uint32_t offset = r.U32(entry + 12);
    if (!r.Has(offset, size)) continue;
    // A reader over this image alone makes its offsets start at 0 and stops it from reading into
    // its neighbours.
    ByteReader image(r.Sub(offset, size));
    auto dib = ReadDibHeader(image, 0, true);  // PNG images have no such header
    if (!dib) continue;
    int distance = std::abs(dib->width - 32) + std::abs(dib->height - 32);
    // On a tie the earlier entry stays: 16 by 16 and 48 by 48 are both at distance 32.
    if (best && distance >= bestDistance) continue;
    CursorImage decoded = DecodeDib(image, *dib, true);
    // Only cursor entries (type 2) keep a hot spot in these two fields; icons use them for other
    // data, so their centre is taken.
    if (type == 2) {
      decoded.hotX = r.U16(entry + 4);
      decoded.hotY = r.U16(entry + 6);
    } else {
      decoded.hotX = decoded.width / 2;
      decoded.hotY = decoded.height / 2;
    }
    // The hot spot comes straight from the file and is pulled back inside the picture.
    if (decoded.hotX >= decoded.width) decoded.hotX = decoded.width - 1;
    if (decoded.hotY >= decoded.height) decoded.hotY = decoded.height - 1;
    best = std::move(decoded);
    bestDistance = distance;
  }
  return best;
}

}  // namespace

std::optional<CursorImage> DecodeCursorFile(std::string_view bytes) {
  ByteReader r(bytes);
  if (r.Has(0, 6) && r.U16(0) == 0 && (r.U16(2) == 1 || r.U16(2) == 2)) {
    return DecodeIconDirectory(r);
  }
  if (r.Has(0, 14) && bytes[0] == 'B' && bytes[1] == 'M') {
    // The DIB header follows the 14-byte file header.
    auto dib = ReadDibHeader(r, 14, false);
    if (!dib) return std::nullopt;
    uint32_t dataOffset = r.U32(10);
    // Honour the file's own pixel offset when it points past the palette.
    if (dataOffset > dib->pixelsAt) {
      uint64_t colorBytes = RowStride(dib->width, dib->bitsPerPixel) * dib->height;
      // ReadDibHeader checked the pixels only directly after the palette, so the moved position
      // needs its own check.
      if (!r.Has(dataOffset, colorBytes)) return std::nullopt;
      dib->pixelsAt = dataOffset;
    }
    return DecodeDib(r, *dib, false);
  }
  return std::nullopt;
}

}  // namespace qandor
