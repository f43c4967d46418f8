// One full page of the text window typed by ShowText: 16 lines of 23 cells
// (26 x 26 pixels, pitch 26 x 28, bold and shadow on, as at start) on a
// 640 x 480 screen, at text speed 0, with every glyph in the cache and with
// an empty cache. This is the whole text path: markup walk, line breaking,
// page record, glyph blending into the screen and the layers, and the copy of
// each cell to the headless backend's window picture (a row copy in the
// screen's own pixel format; the window backend's conversion to its pixels is
// PresentCopy in PresentBench.cpp).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/WiredInterpreter.h"
#include "commands/TextOutput.h"
#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "platform/HeadlessPlatform.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

constexpr int kColumns = 23, kRows = 16;

// Sixteen lines of different kanji, so an empty cache rasterises every cell.
std::vector<std::string> PageLines() {
  std::vector<std::string> lines(kRows);
  int cell = 0;
  for (unsigned lead = 0x89; cell < kColumns * kRows; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC && cell < kColumns * kRows; ++trail) {
      if (trail == 0x7F) continue;
      lines[cell / kColumns] += static_cast<char>(lead);
      lines[cell / kColumns] += static_cast<char>(trail);
      ++cell;
    }
  }
  return lines;
}

struct TextPage {
  TextPage() : lines(PageLines()) {
    in.shell.screenWidth = 640;
    in.shell.screenHeight = 480;
    CreateScreenSurfaces(in.graphics, 640, 480);
    ResetText(in);
    in.text.window.textSpeed = 0;
    in.text.window.rows = kRows + 1;  // room for the line end after the last line
    in.text.window.textY = 0;
    ShowText(in, "");  // the window comes in once, as in a game
  }
  void Type() {
    in.text.window.column = 0;
    in.text.window.row = 0;
    for (const std::string& line : lines) ShowText(in, line);
    in.text.lookback.pageStored = 1;  // a new page record each time
  }
  HeadlessPlatform platform;
  WiredInterpreter in{platform};
  std::vector<std::string> lines;
};

void BM_TextPageCached(benchmark::State& state) {
  TextPage page;
  page.Type();
  for (auto _ : state) page.Type();
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_TextPageCached)->Unit(benchmark::kMicrosecond);

void BM_TextPageUncached(benchmark::State& state) {
  TextPage page;
  page.Type();  // the face is found and opened once
  for (auto _ : state) {
    page.in.text.glyphCache.Clear();
    page.Type();
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_TextPageUncached)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qandor
