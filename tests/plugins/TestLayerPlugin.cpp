// A layer plug-in for the tests, built against the plug-in header as a
// game's plug-in would be. It draws a 40 x 30 rectangle that moves 8 pixels
// to the right at every Timer turn, counts its turns and Initialize calls,
// and answers messages (see Message). Finalize appends a line to
// "layer-finalized.txt" in the current folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/qandor_plugin.h"

namespace {

const QnHostFunctions* host = nullptr;
int initializeCalls = 0;
int turns = 0;
int left = 10, top = 20;
unsigned colour = 0xFFFFFF;  // 0xRRGGBB, from the parameter when it is six hex digits
std::string parameter = "(none)";
struct {
  int sprite = -1, cell = 0, x = 0, y = 0, alpha = -1;
} render;

void Store(char* slot, const std::string& text) {
  std::snprintf(slot, QN_RET_STRING_SIZE, "%s", text.c_str());
}

bool Starts(const char* text, const char* word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

}  // namespace

QN_PLUGIN_EXPORT void QnSetHostFunctions(const QnHostFunctions* table) { host = table; }

QN_PLUGIN_EXPORT void Initialize(const char* text) {
  ++initializeCalls;
  parameter = text ? text : "(null)";
  char* end = nullptr;
  const unsigned long value = std::strtoul(parameter.c_str(), &end, 16);
  if (parameter.size() == 6 && end && *end == '\0') colour = static_cast<unsigned>(value);
}

QN_PLUGIN_EXPORT void Finalize() {
  if (std::FILE* f = std::fopen("layer-finalized.txt", "a")) {
    std::fprintf(f, "finalize turns=%d\n", turns);
    std::fclose(f);
  }
}

QN_PLUGIN_EXPORT void Draw(unsigned char* pixels, int* area) {
  int width = 0, height = 0;
  host->QnGetWindowSize(&width, &height);
  const int stride = (width * 3 + 3) & ~3;
  const int x0 = left + 8 * turns;
  for (int y = top; y < top + 30; ++y) {
    if (y < area[1] || y >= area[3]) continue;
    for (int x = x0; x < x0 + 40; ++x) {
      if (x < area[0] || x >= area[2]) continue;
      unsigned char* p = pixels + static_cast<long>(height - 1 - y) * stride + 3 * x;
      p[0] = colour & 0xFF;
      p[1] = (colour >> 8) & 0xFF;
      p[2] = (colour >> 16) & 0xFF;
    }
  }
  if (render.sprite >= 0) host->RenderSprite(render.sprite, render.cell, render.x, render.y, render.alpha);
}

QN_PLUGIN_EXPORT int Timer() {
  ++turns;
  return 1;
}

// "turns", "init" (the count, and the parameter as text), "size",
// "move X Y", "sprite N", "render N CELL X Y ALPHA", "alloc TAG" (width,
// and "width height paletteSize firstByte freed"), "silent" (stores
// nothing).
QN_PLUGIN_EXPORT int Message(const char* text, int* number, char* slot) {
  char word[QN_RET_STRING_SIZE] = {};
  if (Starts(text, "turns")) {
    *number = turns;
    Store(slot, "turns " + std::to_string(turns));
  } else if (Starts(text, "init")) {
    *number = initializeCalls;
    Store(slot, parameter);
  } else if (Starts(text, "size")) {
    int width = 0, height = 0;
    host->QnGetWindowSize(&width, &height);
    *number = width;
    Store(slot, std::to_string(width) + "x" + std::to_string(height));
  } else if (std::sscanf(text, "move %d %d", &left, &top) == 2) {
    return 1;
  } else if (Starts(text, "sprite ")) {
    int cellWidth = -1, height = -1, count = -1;
    *number = host->GetSpriteData(std::atoi(text + 7), &cellWidth, &height, &count);
    Store(slot, std::to_string(cellWidth) + " " + std::to_string(height) + " " + std::to_string(count));
  } else if (std::sscanf(text, "render %d %d %d %d %d", &render.sprite, &render.cell, &render.x, &render.y,
                         &render.alpha) == 5) {
    return 1;
  } else if (std::sscanf(text, "alloc %255s", word) == 1) {
    PluginDibInfo info{};
    host->AllocDIB(&info, word);
    *number = info.width;
    const int first = info.pixels ? info.pixels[0] : -1;
    host->FreeDIB(&info);
    Store(slot, std::to_string(info.width) + " " + std::to_string(info.height) + " " +
                    std::to_string(info.paletteSize) + " " + std::to_string(first) + " " +
                    (info.pixels ? "kept" : "freed"));
  }
  return 0;
}
