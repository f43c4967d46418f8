/*
 * Recognises a picture by its leading bytes and hands it to the decoder for that format.
 * DecodeSystemPicture empties the target, sniffs the format and dispatches; JPEG and GIF go
 * straight to their decoders, while BMP and icon data pass through helpers here that turn palette
 * indices or ARGB pixels into 24-bit rows. Rows are written blue, green, red.
 */
#include "graphics/decoders/SystemPictureDecoder.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "graphics/decoders/BmpDecoder.h"
#include "graphics/decoders/GifDecoder.h"
#include "graphics/decoders/JpegDecoder.h"
#include "platform/CursorDecoder.h"

namespace qandor {
namespace {

bool StartsWith(const uint8_t* data, size_t size, std::string_view magic) {
  // The size test comes first, so memcmp does not read past short data.
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

// The icon's pixels over black: transparent and partly transparent pixels
// are blended with black by their alpha.
bool DecodeIcon(const uint8_t* data, size_t size, DibSurface& out) {
  std::optional<CursorImage> icon =
      DecodeCursorFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!icon || !out.CreateDib(icon->width, icon->height, 24)) return false;
  for (int y = 0; y < icon->height; ++y) {
    uint8_t* row = out.Row(y);
    for (int x = 0; x < icon->width; ++x) {
      const uint32_t argb = icon->argb[static_cast<size_t>(y) * icon->width + x];
      const uint32_t alpha = argb >> 24;
      // Integer division rounds down: a channel of 200 with alpha 128 becomes 200 * 128 / 255 =
      // 100.
      row[x * 3 + 0] = static_cast<uint8_t>((argb & 0xFF) * alpha / 255);
      row[x * 3 + 1] = static_cast<uint8_t>(((argb >> 8) & 0xFF) * alpha / 255);
      row[x * 3 + 2] = static_cast<uint8_t>(((argb >> 16) & 0xFF) * alpha / 255);
    }
  }
  return true;
}

// The system loader always gives a 24-bit picture: a palette BMP (the BMP
// decoder makes 1, 4 and 8 bits into 8) is drawn through its palette.
bool DecodeBmpAs24(const uint8_t* data, size_t size, DibSurface& out) {
  // Decoded into a surface of its own, because the indices and palette are still read while `out`
  // is filled.
  DibSurface indexed;
  if (!DecodeBmp(data, size, indexed)) return false;
  if (indexed.BitCount() == 24) {
    out = std::move(indexed);
    return true;
  }
  if (indexed.BitCount() != 8 || !out.CreateDib(indexed.width, indexed.height, 24)) return false;
  for (int y = 0; y < indexed.height; ++y) {
    const uint8_t* from = indexed.Row(y);
    uint8_t* to = out.Row(y);
    for (int x = 0; x < indexed.width; ++x) {
      const size_t i = from[x];
      // A pixel may hold an index beyond a short palette; it gets a value-initialised colour
      // instead of a read past the end.
      const RgbQuad colour = i < indexed.palette.size() ? indexed.palette[i] : RgbQuad{};
      to[x * 3 + 0] = colour.rgbBlue;
      to[x * 3 + 1] = colour.rgbGreen;
      to[x * 3 + 2] = colour.rgbRed;
    }
  }
  return true;
}

}  // namespace

PictureFormat SniffPictureFormat(const uint8_t* data, size_t size) {
  if (StartsWith(data, size, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) return PictureFormat::Gif;
  if (StartsWith(data, size, "BM")) return PictureFormat::Bmp;
  // The length is given because the magic starts with a zero byte, where a plain literal would
  // end.
  if (StartsWith(data, size, std::string_view("\0\0\1\0", 4))) return PictureFormat::Icon;
  return PictureFormat::Unknown;
}

bool DecodeSystemPicture(const uint8_t* data, size_t size, DibSurface& out) {
  out.FreeDibSurface();
  switch (SniffPictureFormat(data, size)) {
    case PictureFormat::Jpeg: return DecodeJpeg(data, size, out);
    case PictureFormat::Gif: return DecodeGif(data, size, out);
    case PictureFormat::Bmp: return DecodeBmpAs24(data, size, out);
    case PictureFormat::Icon: return DecodeIcon(data, size, out);
    case PictureFormat::Unknown: break;
  }
  return false;
}

}  // namespace qandor
