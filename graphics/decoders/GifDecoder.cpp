/*
 * Decodes the first picture of a GIF held in memory and draws it onto a 24-bit surface of the
 * file's screen size. DecodeGif opens the data through giflib with ReadFromMemory as its source,
 * then runs SkipToFirstPicture, CreateDib and DrawFirstPicture. That order matters, because the
 * stream is read forward only and the picture's lines directly follow its descriptor.
 */
#include "graphics/decoders/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qandor {
namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  // Never exceeds `size`, so the subtraction in ReadFromMemory cannot wrap.
  size_t position = 0;
};

// At the end of the data it returns fewer bytes than asked for, which giflib treats as a read
// error. A negative length counts as 0.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const size_t count = std::min(static_cast<size_t>(std::max(length, 0)), reader->size - reader->position);
  std::memcpy(buffer, reader->data + reader->position, count);
  reader->position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The transparent colour index of a graphic control extension, or -1.
int TransparentIndex(const GifByteType* block) {
  // giflib puts the block's length in byte 0, so the flags are byte 1 and the colour index is byte
  // 4.
  if (block == nullptr || block[0] < 4 || !(block[1] & 0x01)) return -1;
  return block[4];
}

// Reads records up to the first picture's descriptor; the transparent colour
// is the one of the last graphic control extension before it.
bool SkipToFirstPicture(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (type != EXTENSION_RECORD_TYPE) return false;  // the end, before any picture
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // An extension without the transparency flag sets this back to -1, so an earlier index does
    // not linger.
    if (code == GRAPHICS_EXT_FUNC_CODE) transparent = TransparentIndex(block);
    // The remaining sub-blocks must be read to reach the next record; giflib sets `block` to null
    // after the last one.
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

// The rows of the picture in the order the file stores them: top to bottom,
// or the four passes of an interlaced picture.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // For 10 rows the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

bool DrawFirstPicture(GifFileType* gif, int transparent, DibSurface& out) {
  const GifImageDesc& desc = gif->Image;
  // The picture's own colour table takes precedence over the one for the whole screen.
  const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (colours == nullptr || colours->Colors == nullptr) return false;
  // The picture may be larger than the screen, so its size is checked separately before the line
  // buffer and the row list are allocated.
  if (desc.Width <= 0 || desc.Height <= 0 || !PictureSizeAllowed(desc.Width, desc.Height, 24)) {
    return false;
  }
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  for (int row : RowOrder(desc.Height, desc.Interlace)) {
    // Each line is read even when its row falls outside the screen, because the next one follows
    // it in the stream.
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
    const int64_t y = int64_t{desc.Top} + row;
    if (y < 0 || y >= out.height) continue;
    uint8_t* pixels = out.Row(static_cast<int>(y));
    for (int x = 0; x < desc.Width; ++x) {
      const int64_t screenX = int64_t{desc.Left} + x;
      const int index = line[static_cast<size_t>(x)];
      if (screenX < 0 || screenX >= out.width || index == transparent) continue;
      if (index >= colours->ColorCount) continue;  // no such colour: stays black
      const GifColorType& c = colours->Colors[index];
      uint8_t* p = pixels + screenX * 3;
      p[0] = c.Blue;
      p[1] = c.Green;
      p[2] = c.Red;
    }
  }
  return true;
}

bool HasSignature(const uint8_t* data, size_t size) {
  return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, DibSurface& out) {
  out.FreeDibSurface();
  if (!HasSignature(data, size)) return false;  // giflib itself looks at "GIF" only
  // Must outlive `gif`, which reads through a pointer to it; declared first, it is destroyed last.
  MemoryReader reader{data, size};
  int error = 0;
  GifFile gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return false;
  if (gif->SWidth <= 0 || gif->SHeight <= 0 || !PictureSizeAllowed(gif->SWidth, gif->SHeight, 24)) {
    return false;
  }
  int transparent = -1;
  // The tests run left to right, so the surface is created only once a picture has been found. An
  // error while drawing discards the rows already drawn.
  if (!SkipToFirstPicture(gif.get(), transparent) || !out.CreateDib(gif->SWidth, gif->SHeight, 24) ||
      !DrawFirstPicture(gif.get(), transparent, out)) {
    out.FreeDibSurface();
    return false;
  }
  return true;
}

}  // namespace qandor
