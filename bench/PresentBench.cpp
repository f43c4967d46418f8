// Presenting the display surface: the conversion of the engine's bottom-up
// blue-green-red picture into the window texture's pixels, for a whole
// screen (a full refresh) and for one text cell (typing a character).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/WindowMapping.h"

namespace {

void PresentCopy(benchmark::State& state) {
  const int width = 800, height = 600;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 31);
  std::vector<uint32_t> texture(static_cast<size_t>(width) * height);
  qandor::PixelView view{bits.data(), width, height, stride};
  for (auto _ : state) {
    qandor::CopyToArgb(view, 0, 0, w, h, texture.data(), width * 4);
    benchmark::DoNotOptimize(texture.data());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(PresentCopy)->Args({800, 600})->Args({640, 480})->Args({24, 24});

}  // namespace
