// Small picture files made in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Bytes.h"

namespace qandor::testing {

using Bytes = std::vector<uint8_t>;

// A BMP file: file header, info header of `headerSize` bytes (12 = the old
// core header), optional bit-field masks, palette and the given pixel bytes.
struct BmpSpec {
  int width = 1;
  int height = 1;  // negative for a top-down file
  int bitCount = 24;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  uint32_t clrUsed = 0;           // 0: the number of palette entries given, if fewer than the depth allows
  std::vector<uint32_t> palette;  // 0xRRGGBB entries
  std::vector<uint32_t> masks;    // red, green, blue bit fields (after a 40-byte header)
  Bytes pixels;                   // as stored in the file
  int64_t offBits = -1;           // -1: directly behind the palette
  uint32_t gapBeforePixels = 0;   // bytes of padding between palette and pixels
};

inline Bytes MakeBmp(const BmpSpec& s) {
  Bytes info;
  if (s.headerSize == 12) {
    AppendLe32(info, 12);
    AppendLe16(info, s.width);
    AppendLe16(info, s.height);
    AppendLe16(info, 1);
    AppendLe16(info, s.bitCount);
  } else {
    AppendLe32(info, s.headerSize);
    AppendLe32(info, static_cast<uint32_t>(s.width));
    AppendLe32(info, static_cast<uint32_t>(s.height));
    AppendLe16(info, 1);
    AppendLe16(info, s.bitCount);
    AppendLe32(info, s.compression);
    AppendLe32(info, static_cast<uint32_t>(s.pixels.size()));
    AppendLe32(info, 2835);
    AppendLe32(info, 2835);
    uint32_t clrUsed = s.clrUsed;
    if (clrUsed == 0 && s.bitCount <= 8 && s.palette.size() < (1u << s.bitCount)) {
      clrUsed = static_cast<uint32_t>(s.palette.size());
    }
    AppendLe32(info, clrUsed);
    AppendLe32(info, 0);
    if (s.headerSize > 40) {
      for (uint32_t m : s.masks) AppendLe32(info, m);
      while (info.size() < s.headerSize) info.push_back(0);
    } else {
      for (uint32_t m : s.masks) AppendLe32(info, m);
    }
  }
  Bytes palette;
  for (uint32_t c : s.palette) {
    palette.push_back(c & 0xFF);
    palette.push_back((c >> 8) & 0xFF);
    palette.push_back((c >> 16) & 0xFF);
    if (s.headerSize != 12) palette.push_back(0);
  }
  uint32_t off = 14 + static_cast<uint32_t>(info.size() + palette.size()) + s.gapBeforePixels;
  Bytes file;
  AppendLe16(file, 0x4D42);
  AppendLe32(file, off + static_cast<uint32_t>(s.pixels.size()));
  AppendLe32(file, 0);
  AppendLe32(file, s.offBits >= 0 ? static_cast<uint32_t>(s.offBits) : off);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), s.gapBeforePixels, 0xEE);
  file.insert(file.end(), s.pixels.begin(), s.pixels.end());
  return file;
}

// 0xRRGGBB of pixel (x, y) counted from the top.
using PixelFunction = std::function<uint32_t(int x, int y)>;
// 0xAARRGGBB of pixel (x, y).
using RgbaFunction = std::function<uint32_t(int x, int y)>;

// A GIF file of one picture (or two, for an animation), written by giflib.
struct GifSpec {
  int screenWidth = 4, screenHeight = 4;
  int left = 0, top = 0, width = 4, height = 4;                              // the picture on the screen
  std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};  // 0xRRGGBB
  bool localPalette = false;  // the palette belongs to the picture, not the screen
  bool interlaced = false;
  int transparent = -1;          // colour index, -1: none
  std::vector<uint8_t> indices;  // width * height, top row first; empty: all 1
  bool secondPicture = false;    // an animation: a second picture of index 2 follows
};
Bytes MakeGif(const GifSpec& spec);

Bytes MakeJpeg(int width, int height, const PixelFunction& pixel, bool grey = false, int quality = 100);
Bytes MakePng(int width, int height, const RgbaFunction& pixel, bool withAlpha);

}  // namespace qandor::testing
