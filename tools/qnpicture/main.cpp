// qnpicture: the small pictures of the demo and of the picture scenarios,
// and a pixel reader for screenshots.
//
//   qnpicture demo DIR         writes the demo game's pictures into DIR
//   qnpicture scenario DIR     writes the picture-scenario fixtures into DIR
//   qnpicture pixels PNG X,Y.. prints "X,Y #rrggbb" for each pixel
//   qnpicture brightest PNG X0,Y0,X1,Y1..  prints the brightest pixel of each box
//
// Big flat pictures are 8-bit run-length (RLE8) BMP files, so a full screen
// takes a few kilobytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/DibSurface.h"
#include "graphics/decoders/PngDecoder.h"
#include "platform/Bytes.h"
#include "platform/Paths.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qandor::AppendLe16;
using qandor::AppendLe32;

struct Palette {
  std::vector<uint32_t> colours;  // 0xRRGGBB
};

// An 8-bit picture: width x height indices, rows top-down.
struct Indexed {
  int width, height;
  std::vector<uint8_t> pixels;
  Palette palette;
  Indexed(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  void Fill(const std::function<int(int, int)>& index) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) At(x, y) = static_cast<uint8_t>(index(x, y));
  }
};

// BMP file with an 8-bit palette; RLE8 when `rle` is set, else plain rows.
Bytes EncodeIndexed(const Indexed& p, bool rle) {
  Bytes pixels;
  for (int row = p.height - 1; row >= 0; --row) {  // bottom-up
    const uint8_t* line = &p.pixels[static_cast<size_t>(row) * p.width];
    if (!rle) {
      pixels.insert(pixels.end(), line, line + p.width);
      while (pixels.size() % 4) pixels.push_back(0);
      continue;
    }
    for (int x = 0; x < p.width;) {
      int run = 1;
      while (x + run < p.width && run < 255 && line[x + run] == line[x]) ++run;
      pixels.push_back(static_cast<uint8_t>(run));
      pixels.push_back(line[x]);
      x += run;
    }
    pixels.push_back(0), pixels.push_back(0);  // end of line
  }
  if (rle) pixels.push_back(0), pixels.push_back(1);  // end of bitmap
  Bytes file;
  const uint32_t offset = 14 + 40 + 256 * 4;
  AppendLe16(file, 0x4D42);
  AppendLe32(file, offset + static_cast<uint32_t>(pixels.size()));
  AppendLe32(file, 0);
  AppendLe32(file, offset);
  AppendLe32(file, 40);
  AppendLe32(file, static_cast<uint32_t>(p.width));
  AppendLe32(file, static_cast<uint32_t>(p.height));
  AppendLe16(file, 1);
  AppendLe16(file, 8);
  AppendLe32(file, rle ? 1 : 0);
  AppendLe32(file, static_cast<uint32_t>(pixels.size()));
  AppendLe32(file, 2835), AppendLe32(file, 2835);
  AppendLe32(file, 256), AppendLe32(file, 0);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = i < static_cast<int>(p.palette.colours.size()) ? p.palette.colours[i] : 0;
    file.push_back(c & 0xFF), file.push_back((c >> 8) & 0xFF), file.push_back((c >> 16) & 0xFF);
    file.push_back(0);
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// A 24-bit BMP of colours(x, y).
Bytes EncodeRgb(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  const int stride = (width * 3 + 3) & ~3;
  Bytes file;
  AppendLe16(file, 0x4D42);
  AppendLe32(file, 54 + static_cast<uint32_t>(stride * height));
  AppendLe32(file, 0);
  AppendLe32(file, 54);
  AppendLe32(file, 40);
  AppendLe32(file, static_cast<uint32_t>(width));
  AppendLe32(file, static_cast<uint32_t>(height));
  AppendLe16(file, 1), AppendLe16(file, 24);
  AppendLe32(file, 0), AppendLe32(file, static_cast<uint32_t>(stride * height));
  AppendLe32(file, 2835), AppendLe32(file, 2835), AppendLe32(file, 0), AppendLe32(file, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      file.push_back(c & 0xFF), file.push_back((c >> 8) & 0xFF), file.push_back((c >> 16) & 0xFF);
    }
    for (int i = width * 3; i < stride; ++i) file.push_back(0);
  }
  return file;
}

bool Write(const std::string& dir, const std::string& name, const Bytes& bytes) {
  const std::string path = dir + "/" + name;
  if (!qandor::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()))) {
    std::fprintf(stderr, "qnpicture: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

uint32_t Mix(uint32_t a, uint32_t b, int t, int range) {
  auto channel = [&](int shift) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return static_cast<uint32_t>(ca + (cb - ca) * t / range) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// A vertical gradient from `top` to `bottom` in 200 palette entries, with
// hills of a second gradient below `horizon`.
Indexed Landscape(int width, int height, uint32_t top, uint32_t bottom, uint32_t hillTop,
                  uint32_t hillBottom) {
  Indexed p(width, height);
  for (int i = 0; i < 128; ++i) p.palette.colours.push_back(Mix(top, bottom, i, 127));
  for (int i = 0; i < 128; ++i) p.palette.colours.push_back(Mix(hillTop, hillBottom, i, 127));
  const int horizon = height * 2 / 3;
  p.Fill([&](int x, int y) {
    const int hill = horizon + static_cast<int>(20 * std::sin(x / 50.0) + 12 * std::sin(x / 17.0));
    const int hillStart = horizon - 32;
    if (y >= hill) return 128 + std::clamp((y - hillStart) * 127 / std::max(1, height - hillStart), 0, 127);
    return std::min(127, y * 127 / std::max(1, horizon + 32));
  });
  return p;
}

// A simple figure: head and body on the key colour (index 0, the top-left
// pixel), drawn with leftup transparency.
Indexed Figure(int width, int height, uint32_t clothes, uint32_t skin) {
  Indexed p(width, height);
  p.palette.colours = {0x00FF00, skin, clothes, 0x202020};
  const int cx = width / 2, headR = width / 5, headY = headR + 4;
  p.Fill([&](int x, int y) {
    const int dx = x - cx, dy = y - headY;
    if (dx * dx + dy * dy <= headR * headR) return (dx * dx + dy * dy >= (headR - 2) * (headR - 2)) ? 3 : 1;
    const int bodyTop = headY + headR + 2;
    if (y >= bodyTop) {
      const int half = width / 6 + (y - bodyTop) * (width / 3) / std::max(1, height - bodyTop);
      if (std::abs(dx) <= half) return 2;
    }
    return 0;
  });
  return p;
}

// Four cells of a star that turns: `cells` squares side by side.
Indexed Star(int size, int cells) {
  Indexed p(size * cells, size);
  p.palette.colours = {0x000000, 0xFFE040, 0xFF8000};
  p.Fill([&](int x, int y) {
    const int cell = x / size;
    const double cx = x % size - size / 2.0 + 0.5, cy = y - size / 2.0 + 0.5;
    const double r = std::sqrt(cx * cx + cy * cy);
    const double angle = std::atan2(cy, cx) + cell * 3.14159265 / (5.0 * cells);
    const double edge = size * (0.28 + 0.16 * std::cos(5 * angle));
    if (r > edge) return 0;
    return r > edge - 2 ? 2 : 1;
  });
  return p;
}

// A grey mask for the mask effects: a diagonal ramp of `size` squares.
Indexed MaskRamp(int size) {
  Indexed p(size, size);
  for (int i = 0; i < 256; ++i) p.palette.colours.push_back(0x010101u * static_cast<uint32_t>(i));
  p.Fill([&](int x, int y) { return (x + y) * 255 / (2 * size - 2); });
  return p;
}

int MakeDemo(const std::string& dir) {
  bool ok =
      Write(dir, "sky.bmp", EncodeIndexed(Landscape(640, 480, 0x2050A0, 0xA0D0F0, 0x40A040, 0x205020), true));
  ok = ok && Write(dir, "dusk.bmp",
                   EncodeIndexed(Landscape(640, 480, 0x302050, 0xF09060, 0x403060, 0x101020), true));
  ok = ok && Write(dir, "girl.bmp", EncodeIndexed(Figure(120, 260, 0xC03050, 0xF0D0B0), true));
  ok = ok && Write(dir, "boy.bmp", EncodeIndexed(Figure(120, 280, 0x3050C0, 0xE0C0A0), true));
  ok = ok && Write(dir, "star.bmp", EncodeIndexed(Star(48, 4), true));
  ok = ok && Write(dir, "wipe.bmp", EncodeIndexed(MaskRamp(64), false));
  return ok ? 0 : 1;
}

// Fixtures of the picture scenario: an alpha picture (colour left, mask
// right), a leftup sprite and a mask.
int MakeScenario(const std::string& dir) {
  bool ok = Write(dir, "stand.bmp", EncodeRgb(80, 60, [](int x, int y) -> uint32_t {
                    if (x < 40) return 0xFFC000;  // colour
                    const int mx = x - 40;
                    if (mx < 10) return 0xFFFFFF;  // transparent border
                    if (mx < 20) return 0x808080;  // half
                    return 0x000000;               // opaque
                    (void)y;
                  }));
  ok = ok && Write(dir, "key.bmp", EncodeRgb(20, 20, [](int x, int y) -> uint32_t {
                     return (x >= 5 && x < 15 && y >= 5 && y < 15) ? 0x0000FF : 0x00FF00;
                   }));
  ok = ok && Write(dir, "ramp.bmp", EncodeIndexed(MaskRamp(16), false));
  return ok ? 0 : 1;
}

bool ReadPng(const std::string& png, qandor::DibSurface& picture) {
  std::string bytes;
  if (!qandor::ReadWholeFile(png, bytes)) {
    std::fprintf(stderr, "qnpicture: cannot read %s\n", png.c_str());
    return false;
  }
  if (!qandor::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, picture)) {
    std::fprintf(stderr, "qnpicture: %s is not a PNG picture\n", png.c_str());
    return false;
  }
  return true;
}

// The brightest pixel (greatest channel sum) of each box: the colour text was
// drawn in, without depending on a font's exact pixels.
int PrintBrightest(const std::string& png, int argc, char** argv) {
  qandor::DibSurface picture;
  if (!ReadPng(png, picture)) return 1;
  for (int i = 0; i < argc; ++i) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(argv[i], "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4 || x0 < 0 || y0 < 0 || x1 < x0 ||
        y1 < y0 || x1 >= picture.width || y1 >= picture.height) {
      std::fprintf(stderr, "qnpicture: no box %s\n", argv[i]);
      return 1;
    }
    const uint8_t* best = picture.Row(y0) + 3 * x0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const uint8_t* p = picture.Row(y) + 3 * x;
        if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = p;
      }
    std::printf("%s #%02x%02x%02x\n", argv[i], best[2], best[1], best[0]);
  }
  return 0;
}

int PrintPixels(const std::string& png, int argc, char** argv) {
  qandor::DibSurface picture;
  if (!ReadPng(png, picture)) return 1;
  for (int i = 0; i < argc; ++i) {
    int x = 0, y = 0;
    if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= picture.width ||
        y >= picture.height) {
      std::fprintf(stderr, "qnpicture: no pixel %s\n", argv[i]);
      return 1;
    }
    const uint8_t* p = picture.Row(y) + 3 * x;
    std::printf("%d,%d #%02x%02x%02x\n", x, y, p[2], p[1], p[0]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (argc == 3 && command == "demo") return MakeDemo(argv[2]);
  if (argc == 3 && command == "scenario") return MakeScenario(argv[2]);
  if (argc >= 3 && command == "pixels") return PrintPixels(argv[2], argc - 3, argv + 3);
  if (argc >= 3 && command == "brightest") return PrintBrightest(argv[2], argc - 3, argv + 3);
  std::fprintf(stderr,
               "usage:\n  qnpicture demo DIR\n  qnpicture scenario DIR\n  qnpicture pixels PNG X,Y...\n"
               "  qnpicture brightest PNG X0,Y0,X1,Y1...\n");
  return 2;
}
