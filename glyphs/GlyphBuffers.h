// Buffer descriptions the glyph code draws into. They describe memory owned by
// someone else (the screen pictures, the image objects, the glyph layers), so
// the glyph code fits any 24-bit picture without depending on its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qandor {

// A 24-bit picture in the engine's layout: blue, green, red bytes per pixel,
// rows stored bottom-up, each row `stride` bytes (padded to 4 bytes).
struct BgrSurface {
  uint8_t* bits = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;

  // First byte (blue) of screen pixel (x, y), y counted from the top.
  uint8_t* PixelAt(int x, int y) const {
    return bits + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
  }
};

// Row length in bytes of a 24-bit picture of the given width.
inline int BgrStride(int width) { return ((width * 24 + 7) / 8 + 3) / 4 * 4; }

// An 8-bit grey picture, rows top-down without padding: the glyph work image
// (white on black) and the reduced coverage of one cell.
struct CoverageMap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  CoverageMap() = default;
  CoverageMap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The two screen-sized glyph layers the composition draws the text from
// again: coverage, one byte per screen pixel, rows bottom-up without padding
// (0 = no text, 255 = fully covered), and the text colour already multiplied
// by the coverage, a 24-bit picture of the same size.
struct GlyphLayerView {
  uint8_t* coverage = nullptr;
  BgrSurface colour;

  uint8_t* CoverageAt(int x, int y) const {
    return coverage + static_cast<size_t>(colour.height - 1 - y) * colour.width + x;
  }
};

// Owning storage of the glyph layers, kept in TextState.
struct GlyphLayers {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
  std::vector<uint8_t> colour;

  // Makes both layers width by height and empty (coverage 0, colour black).
  void Resize(int w, int h);
  // Empties both layers: coverage 0, colour black.
  void Clear();
  GlyphLayerView View();
};

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

}  // namespace qandor
