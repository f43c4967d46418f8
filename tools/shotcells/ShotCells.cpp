// Prints which cells of a grid hold ink in a screenshot, for scenario checks
// that must not depend on the exact pixels of a font:
//   shotcells FILE.png X0 Y0 CELLW CELLH PITCHX PITCHY COLUMNS ROWS
// prints ROWS lines of COLUMNS characters: '#' where the cell at
// (X0 + c x PITCHX, Y0 + r x PITCHY), CELLW x CELLH pixels, has a pixel with
// a channel above 128, '.' elsewhere.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/DibSurface.h"
#include "graphics/decoders/PngDecoder.h"

namespace {

bool Inked(const qandor::DibSurface& picture, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y) {
    if (y < 0 || y >= picture.height) continue;
    const uint8_t* row = picture.Row(y);
    for (int x = x0; x < x0 + w; ++x) {
      if (x < 0 || x >= picture.width) continue;
      const uint8_t* p = row + 3 * x;
      if (p[0] > 128 || p[1] > 128 || p[2] > 128) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: shotcells FILE X0 Y0 CELLW CELLH PITCHX PITCHY COLUMNS ROWS\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  qandor::DibSurface picture;
  if (!qandor::DecodePng(bytes.data(), bytes.size(), 0, picture)) {
    std::fprintf(stderr, "shotcells: %s is not a readable PNG\n", argv[1]);
    return 1;
  }
  int v[8];
  for (int i = 0; i < 8; ++i) v[i] = std::atoi(argv[i + 2]);
  for (int r = 0; r < v[7]; ++r) {
    for (int c = 0; c < v[6]; ++c)
      std::putchar(Inked(picture, v[0] + c * v[4], v[1] + r * v[5], v[2], v[3]) ? '#' : '.');
    std::putchar('\n');
  }
  return 0;
}
