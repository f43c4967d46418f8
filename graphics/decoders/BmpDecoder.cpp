/*
 * Decodes BMP images from memory or disk into 8-bit or 24-bit surfaces and writes such surfaces
 * back as files. DecodeBmp runs ReadInfoHeader, ReadMasks and ReadPaletteGeometry in that order,
 * because each fills fields of the shared BmpLayout that the next one reads. The surface is
 * created only after these checks; then DecodeUncompressed or DecodeRunLength fills it, with
 * memory row 0 at the bottom of the picture. In the other direction SaveBmpFile writes the bytes
 * that EncodeBmp builds.
 */
#include "graphics/decoders/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Bytes.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitFields = 3;
constexpr uint32_t kBiAlphaBitFields = 6;
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// What the headers say about the pixels, after validation.
struct BmpLayout {
  int width = 0;
  int height = 0;
  // Set when the file stores a negative height; `height` itself holds the positive row count.
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  size_t paletteOffset = 0;
  int paletteEntries = 0;
  // 4 bytes, or 3 behind the 12-byte header.
  int paletteEntrySize = 4;
  size_t pixelOffset = 0;
};

// Later code leans on this list: ReadPaletteGeometry shifts by the bit count, and ConvertRow has
// no default case.
bool DepthAndCompressionValid(int bitCount, uint32_t compression) {
  switch (compression) {
    case kBiRgb:
      return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
             bitCount == 32;
    case kBiRle8: return bitCount == 8;
    case kBiRle4: return bitCount == 4;
    case kBiBitFields:
    case kBiAlphaBitFields: return bitCount == 16 || bitCount == 32;
    default: return false;
  }
}

bool ReadInfoHeader(const uint8_t* data, size_t size, BitmapInfoHeader& info, BmpLayout& layout) {
  const uint8_t* h = data + kFileHeaderSize;
  info.biSize = ReadLe32(h);
  int64_t height;
  // The 12-byte header stores its sizes as unsigned 16-bit values, so it cannot describe a
  // top-down picture.
  if (info.biSize == kCoreHeaderSize) {
    info.biWidth = ReadLe16(h + 4);
    height = ReadLe16(h + 6);
    info.biPlanes = ReadLe16(h + 8);
    info.biBitCount = ReadLe16(h + 10);
    layout.paletteEntrySize = 3;
  } else {
    // The subtraction cannot wrap, since DecodeBmp has already required 14 + 12 bytes. Passing
    // this test also means that the 40 bytes read below are present.
    if (info.biSize < kInfoHeaderSize || info.biSize > size - kFileHeaderSize) return false;
    info.biWidth = static_cast<int32_t>(ReadLe32(h + 4));
    height = static_cast<int32_t>(ReadLe32(h + 8));
    info.biPlanes = ReadLe16(h + 12);
    info.biBitCount = ReadLe16(h + 14);
    info.biCompression = ReadLe32(h + 16);
    info.biSizeImage = ReadLe32(h + 20);
    info.biXPelsPerMeter = static_cast<int32_t>(ReadLe32(h + 24));
    info.biYPelsPerMeter = static_cast<int32_t>(ReadLe32(h + 28));
    info.biClrUsed = ReadLe32(h + 32);
    info.biClrImportant = ReadLe32(h + 36);
  }
  if (info.biWidth <= 0 || height == 0) return false;
  layout.width = info.biWidth;
  layout.topDown = height < 0;
  // `height` is 64 bits wide, so even the lowest 32-bit value can be negated.
  int64_t rows = height < 0 ? -height : height;
  if (rows > kMaxPictureSide || layout.width > kMaxPictureSide) return false;
  layout.height = static_cast<int>(rows);
  layout.bitCount = info.biBitCount;
  layout.compression = info.biCompression;
  if (!DepthAndCompressionValid(layout.bitCount, layout.compression)) return false;
  bool runLength = layout.compression == kBiRle8 || layout.compression == kBiRle4;
  // DecodeRunLength fills rows from the bottom up only, so a top-down run-length picture is
  // refused.
  return !(runLength && layout.topDown);
}

// Colour masks: in the header from version 2 on, else directly behind the
// 40-byte header; fixed 5-5-5 and 8-8-8 layouts without bit fields.
bool ReadMasks(const uint8_t* data, size_t size, const BitmapInfoHeader& info, BmpLayout& layout) {
  size_t afterHeader = kFileHeaderSize + info.biSize;
  layout.paletteOffset = afterHeader;
  if (layout.compression == kBiBitFields || layout.compression == kBiAlphaBitFields) {
    size_t at = kFileHeaderSize + kInfoHeaderSize;
    // The longer form carries a fourth mask, which is not read but must be skipped to find what
    // follows.
    size_t maskBytes = layout.compression == kBiAlphaBitFields ? 16 : 12;
    if (at + 12 > size) return false;
    for (int i = 0; i < 3; ++i) layout.masks[i] = ReadLe32(data + at + 4 * i);
    // Longer headers contain the masks, so only the 40-byte one has them behind it. With three
    // masks the next data starts at 14 + 40 + 12 = 66.
    if (info.biSize == kInfoHeaderSize) layout.paletteOffset = afterHeader + maskBytes;
  } else if (layout.bitCount == 16) {
    layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
  } else if (layout.bitCount == 32) {
    layout.masks[0] = 0xFF0000, layout.masks[1] = 0x00FF00, layout.masks[2] = 0x0000FF;
  }
  return layout.paletteOffset <= size;
}

// Palette of 1, 4 and 8 bits: biClrUsed entries, or all the depth allows
// when it is 0. A palette longer than the depth allows is a lie.
bool ReadPaletteGeometry(size_t size, const BitmapInfoHeader& info, uint32_t bfOffBits, BmpLayout& layout) {
  size_t paletteEnd = layout.paletteOffset;
  // Deeper pictures take their colours from the pixels, so their biClrUsed is ignored and the
  // pixels may follow the headers directly.
  if (layout.bitCount <= 8) {
    // 4 bits allow 1 << 4 = 16 entries.
    uint32_t maxEntries = 1u << layout.bitCount;
    uint32_t entries = info.biClrUsed != 0 ? info.biClrUsed : maxEntries;
    if (entries > maxEntries) return false;
    layout.paletteEntries = static_cast<int>(entries);
    paletteEnd += static_cast<size_t>(entries) * layout.paletteEntrySize;
    if (paletteEnd > size) return false;
  }
  // The pixels start where the file header says, unless it points into the
  // headers or past the file; then they are taken to follow the palette.
  layout.pixelOffset = (bfOffBits >= paletteEnd && bfOffBits < size) ? bfOffBits : paletteEnd;
  return true;
}

void CopyPalette(const uint8_t* data, const BmpLayout& layout, DibSurface& out) {
  // Surface entries past the file's palette are not touched here and keep what CreateDib left in
  // them.
  for (int i = 0; i < layout.paletteEntries && i < 256; ++i) {
    const uint8_t* e = data + layout.paletteOffset + static_cast<size_t>(i) * layout.paletteEntrySize;
    out.palette[i] = RgbQuad{e[0], e[1], e[2], 0};
  }
}

// One channel of a bit-field pixel scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  uint32_t maxValue = 0;
  // Takes the lowest unbroken run of ones in the mask: 0x07E0 gives shift 5, 6 bits and maxValue
  // 63. A 32-bit run needs its own case, because shifting a 32-bit value by 32 is undefined. A
  // mask of 0 leaves maxValue 0, so Of must return before it divides.
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::countr_one(m >> shift);
    maxValue = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  }
  uint8_t Of(uint32_t pixel) const {
    if (mask == 0) return 0;
    uint32_t v = (pixel >> shift) & maxValue;
    // Wide channels keep their top 8 bits.
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    // Narrow channels are scaled with rounding, so the full value reaches 255. For 5 bits, 16
    // becomes (16 * 255 + 15) / 31 = 132 and 31 becomes 255.
    return static_cast<uint8_t>((v * 255 + maxValue / 2) / maxValue);
  }
};

void ConvertRow(const uint8_t* src, uint8_t* dst, const BmpLayout& layout, const Channel* channels) {
  int w = layout.width;
  switch (layout.bitCount) {
    case 1:
      // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
      for (int x = 0; x < w; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
      break;
    case 4:
      // Even columns take the high half of the byte, odd ones the low half.
      for (int x = 0; x < w; ++x) dst[x] = (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4;
      break;
    case 8: std::memcpy(dst, src, w); break;
    case 24: std::memcpy(dst, src, static_cast<size_t>(w) * 3); break;
    case 16:
      for (int x = 0; x < w; ++x, dst += 3) {
        uint32_t p = ReadLe16(src + 2 * x);
        // The channels are ordered red, green, blue, but the surface stores blue first, hence the
        // reversed indices.
        dst[0] = channels[2].Of(p), dst[1] = channels[1].Of(p), dst[2] = channels[0].Of(p);
      }
      break;
    case 32:
      for (int x = 0; x < w; ++x, dst += 3) {
        uint32_t p = ReadLe32(src + 4 * x);
        dst[0] = channels[2].Of(p), dst[1] = channels[1].Of(p), dst[2] = channels[0].Of(p);
      }
      break;
  }
}

// All rows present; the last row may lack its padding.
bool UncompressedPixelsComplete(size_t size, const BmpLayout& layout) {
  uint64_t fileStride = DibStride(layout.width, layout.bitCount);
  uint64_t lastRowBytes = (static_cast<uint64_t>(layout.width) * layout.bitCount + 7) / 8;
  // Three pixels of 24 bits fill 9 bytes in a 12-byte row, so two rows need 12 + 9 = 21 bytes. The
  // height is at least 1 here, as ReadInfoHeader refuses 0.
  return layout.pixelOffset + fileStride * (layout.height - 1) + lastRowBytes <= size;
}

void DecodeUncompressed(const uint8_t* data, const BmpLayout& layout, DibSurface& out) {
  uint64_t fileStride = DibStride(layout.width, layout.bitCount);
  Channel channels[3] = {Channel(layout.masks[0]), Channel(layout.masks[1]), Channel(layout.masks[2])};
  for (int row = 0; row < layout.height; ++row) {
    // Memory row `row` counts from the bottom, like the rows of a bottom-up file.
    int fileRow = layout.topDown ? layout.height - 1 - row : row;
    const uint8_t* src = data + layout.pixelOffset + fileStride * fileRow;
    ConvertRow(src, out.bits() + static_cast<size_t>(row) * out.stride, layout, channels);
  }
}

// RLE8 and RLE4. Runs that pass the row's end are clipped; pixels the
// stream skips stay index 0. The stream must end with its end-of-bitmap
// mark, or at a command boundary after the last row.
bool DecodeRunLength(const uint8_t* data, size_t size, const BmpLayout& layout, DibSurface& out) {
  bool four = layout.compression == kBiRle4;
  const uint8_t* p = data + layout.pixelOffset;
  const uint8_t* end = data + size;
  int64_t x = 0, y = 0;
  const int64_t w = layout.width, h = layout.height;
  // `x` keeps counting past the right edge, so an overlong run is dropped there and does not wrap
  // into the next row. Only an end-of-line mark or a delta changes `y`. The bounds test also
  // covers positions that a delta moved outside.
  auto put = [&](uint8_t index) {
    if (x < w && y < h) out.bits()[y * out.stride + x] = index;
    ++x;
  };
  while (y < h) {
    if (end - p < 2) return false;  // the stream stops before the picture is complete
    uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      // In RLE4 the two halves of `value` alternate: count 5 with 0x12 gives 1, 2, 1, 2, 1.
      for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (end - p < 2) return false;
      // Both offsets are unsigned bytes, so a delta moves only right and up. If it takes `y` to
      // the height or beyond, the loop ends and the picture counts as complete.
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      // Five RLE4 pixels take (5 + 1) / 2 = 3 bytes, padded to 4.
      size_t bytes = four ? (value + 1) / 2 : value;
      size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
      if (static_cast<size_t>(end - p) < bytes) return false;
      for (int i = 0; i < value; ++i) put(four ? ((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
      // The data may end without the padding byte, so the step is limited to what is left and `p`
      // never passes `end`.
      p += std::min(padded, static_cast<size_t>(end - p));
    }
  }
  return true;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, DibSurface& out) {
  out.FreeDibSurface();
  // 26 bytes cover the file header and the smallest info header, which lets ReadInfoHeader read
  // biSize and the short form without further tests.
  if (!data || size < kFileHeaderSize + kCoreHeaderSize) return false;
  BitmapFileHeader file;
  file.bfType = ReadLe16(data);
  file.bfSize = ReadLe32(data + 2);
  file.bfReserved1 = ReadLe16(data + 6);
  file.bfReserved2 = ReadLe16(data + 8);
  file.bfOffBits = ReadLe32(data + 10);
  if (file.bfType != 0x4D42) return false;  // "BM"

  BitmapInfoHeader info;
  BmpLayout layout;
  if (!ReadInfoHeader(data, size, info, layout)) return false;
  if (!ReadMasks(data, size, info, layout)) return false;
  if (!ReadPaletteGeometry(size, info, file.bfOffBits, layout)) return false;
  // For run-length data this is the only test made beforehand; DecodeRunLength checks the length
  // as it reads.
  if (layout.pixelOffset >= size) return false;
  bool runLength = layout.compression == kBiRle8 || layout.compression == kBiRle4;
  if (!runLength && !UncompressedPixelsComplete(size, layout)) return false;

  int depth = layout.bitCount <= 8 ? 8 : 24;
  // Uncompressed data has been measured by now and cannot fail after this point. A run-length
  // stream still can, and the half-filled surface is then freed below.
  if (!out.CreateDib(layout.width, layout.height, depth)) return false;
  out.fileHeader = file;
  out.infoHeader.biXPelsPerMeter = info.biXPelsPerMeter;
  out.infoHeader.biYPelsPerMeter = info.biYPelsPerMeter;
  if (depth == 8) CopyPalette(data, layout, out);

  if (!runLength) {
    DecodeUncompressed(data, layout, out);
    return true;
  }
  bool ok = DecodeRunLength(data, size, layout, out);
  if (!ok) out.FreeDibSurface();
  return ok;
}

std::string EncodeBmp(const DibSurface& surface) {
  int depth = surface.BitCount();
  if (!surface.HoldsPicture() || (depth != 8 && depth != 24)) return {};
  const BitmapInfoHeader& info = surface.infoHeader;
  // Pictures of 24 bits get no palette; at 8 bits a count of 0 stands for 256 entries.
  uint32_t paletteEntries = depth == 8 ? (info.biClrUsed != 0 ? info.biClrUsed : 256) : 0;
  paletteEntries = std::min<uint32_t>(paletteEntries, static_cast<uint32_t>(surface.palette.size()));
  uint32_t offBits = 54 + 4 * paletteEntries;
  std::string s;
  s.reserve(offBits + surface.imageSize);
  AppendLe16(s, 0x4D42);
  AppendLe32(s, offBits + surface.imageSize);
  AppendLe32(s, 0);
  AppendLe32(s, offBits);
  AppendLe32(s, 40);
  AppendLe32(s, static_cast<uint32_t>(surface.width));
  // A positive height means bottom-up rows, the order the surface keeps in memory, so the pixels
  // can be appended in one piece.
  AppendLe32(s, static_cast<uint32_t>(surface.height));
  AppendLe16(s, 1);
  AppendLe16(s, static_cast<uint16_t>(depth));
  AppendLe32(s, 0);  // biCompression
  AppendLe32(s, 0);  // biSizeImage
  AppendLe32(s, static_cast<uint32_t>(info.biXPelsPerMeter));
  AppendLe32(s, static_cast<uint32_t>(info.biYPelsPerMeter));
  // Written as stored: 0 stays 0 although 256 entries follow, and ReadPaletteGeometry reads it
  // back that way.
  AppendLe32(s, depth == 8 ? info.biClrUsed : 0);
  AppendLe32(s, 0);  // biClrImportant
  for (uint32_t i = 0; i < paletteEntries; ++i) {
    const RgbQuad& e = surface.palette[i];
    s.push_back(static_cast<char>(e.rgbBlue));
    s.push_back(static_cast<char>(e.rgbGreen));
    s.push_back(static_cast<char>(e.rgbRed));
    s.push_back(static_cast<char>(e.rgbReserved));
  }
  if (surface.bits()) s.append(reinterpret_cast<const char*>(surface.bits()), surface.imageSize);
  return s;
}

bool SaveBmpFile(const DibSurface& surface, const std::string& path) {
  std::string bytes = EncodeBmp(surface);
  // Empty bytes mean that the surface could not be encoded; nothing is written then, and a file
  // already at `path` stays.
  return !bytes.empty() && WriteFileAtomically(path, bytes);
}

// Loading keeps `tag`: the tag loader sets it before it decodes.
bool LoadBmpFile(ImageObject& image, const std::string& path) {
  DibSurface& dib = image.dib;
  dib.FreeDibSurface();
  std::string bytes;
  // A file that cannot be read is looked up only then: missing (false), or
  // there but unreadable (true, without a picture).
  if (!ReadWholeFile(path, bytes)) return PathExists(path);
  DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dib);
  return true;
}

// Reports no result; a caller learns of a failure only from the empty `image.dib`.
void LoadBmpMemory(ImageObject& image, const uint8_t* data, size_t size) {
  image.dib.FreeDibSurface();
  DecodeBmp(data, size, image.dib);
}

}  // namespace qandor
