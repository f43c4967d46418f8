// A program plug-in for the tests, built against the plug-in header. The
// parameter is a list of key=value items separated by ',':
//   number=N   stores N in the number slot
//   text=T     stores T in the text slot
//   paint=RRGGBB  paints a 64 x 48 block of that colour at (8, 8) of the window
//   pump=N     calls QnDoEvents up to N times (until it says to stop); the
//              number slot gets the count of calls that said to go on
//   result=N   the value returned (default 0)
// Keys that are absent leave the slots as they are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/qandor_plugin.h"

namespace {

const QnHostFunctions* host = nullptr;

void Paint(QnWindow window, unsigned colour) {
  const int width = 64, height = 48, stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> block(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &block[static_cast<size_t>(y) * stride + 3 * x];
      p[0] = colour & 0xFF;
      p[1] = (colour >> 8) & 0xFF;
      p[2] = (colour >> 16) & 0xFF;
    }
  host->QnPaintWindow(window, block.data(), width, height, 8, 8);
}

}  // namespace

QN_PLUGIN_EXPORT void QnSetHostFunctions(const QnHostFunctions* table) { host = table; }

QN_PLUGIN_EXPORT int QnPlugInMain(QnInstance instance, QnWindow window, const char* parameter, int* number,
                                  char* slot) {
  if (!instance || !window || static_cast<void*>(instance) == static_cast<void*>(window)) return -1;
  int result = 0;
  std::string items = parameter;
  size_t start = 0;
  while (start <= items.size()) {
    size_t end = items.find(',', start);
    if (end == std::string::npos) end = items.size();
    const std::string item = items.substr(start, end - start);
    const size_t eq = item.find('=');
    const std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (key == "number") *number = std::atoi(value.c_str());
    if (key == "text") std::snprintf(slot, QN_RET_STRING_SIZE, "%s", value.c_str());
    if (key == "paint") Paint(window, static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 16)));
    if (key == "result") result = std::atoi(value.c_str());
    if (key == "pump") {
      int calls = 0;
      for (int i = std::atoi(value.c_str()); i > 0 && host->QnDoEvents() == 0; --i) ++calls;
      *number = calls;
    }
    start = end + 1;
  }
  return result;
}
