// One full page of the text window (23 x 16 cells of 26 x 26 pixels, pitch
// 26 x 28, bold and shadow on, as at start) drawn into a 640 x 480 screen and
// the glyph layers, with every glyph in the cache and with an empty cache.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "glyphs/GlyphCache.h"

namespace qandor {
namespace {

constexpr int kColumns = 23, kRows = 16;

// 368 different kanji, so an empty cache rasterises every cell.
std::vector<uint16_t> PageOfDifferentKanji() {
  std::vector<uint16_t> codes;
  for (unsigned lead = 0x89; codes.size() < kColumns * kRows; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC && codes.size() < kColumns * kRows; ++trail) {
      if (trail != 0x7F) codes.push_back(static_cast<uint16_t>(lead << 8 | trail));
    }
  }
  return codes;
}

struct Page {
  Page() : screen(static_cast<size_t>(BgrStride(640)) * 480, 96), codes(PageOfDifferentKanji()) {
    layers.Resize(640, 480);
  }
  void Draw(GlyphCache& cache, bool withLayers = true) {
    BgrSurface target{screen.data(), BgrStride(640), 640, 480};
    GlyphLayerView layerView = layers.View();
    GlyphLayerView* view = withLayers ? &layerView : nullptr;
    for (int i = 0; i < kColumns * kRows; ++i) {
      DrawGlyph(cache, style, static_cast<uint8_t>(codes[i] >> 8), static_cast<uint8_t>(codes[i]),
                Rgb{255, 255, 255}, true, target, view, 8 + i % kColumns * 26, 16 + i / kColumns * 28);
    }
  }
  std::vector<uint8_t> screen;
  GlyphLayers layers;
  std::vector<uint16_t> codes;
  CellStyle style{"ＭＳ ゴシック", 26, 26, true, false};
};

void BM_GlyphPageCached(benchmark::State& state) {
  GlyphCache cache;
  Page page;
  page.Draw(cache);
  for (auto _ : state) {
    page.Draw(cache);
    benchmark::DoNotOptimize(page.screen.data());
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_GlyphPageCached)->Unit(benchmark::kMicrosecond);

void BM_GlyphPageCachedNoLayers(benchmark::State& state) {
  GlyphCache cache;
  Page page;
  page.Draw(cache);
  for (auto _ : state) {
    page.Draw(cache, false);
    benchmark::DoNotOptimize(page.screen.data());
  }
}
BENCHMARK(BM_GlyphPageCachedNoLayers)->Unit(benchmark::kMicrosecond);

void BM_GlyphPageUncached(benchmark::State& state) {
  GlyphCache cache;
  Page page;
  page.Draw(cache);  // the face is found and opened once, as in a game
  for (auto _ : state) {
    cache.Clear();
    page.Draw(cache);
    benchmark::DoNotOptimize(page.screen.data());
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_GlyphPageUncached)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qandor
