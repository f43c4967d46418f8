// The script engine's speed on generated scripts, on the backends whole games
// run on:
// - statements per second of loops of arithmetic, `if` and `for`/`next` over
//   a 1 MB script, counted from the script's shape, headless and in a window
//   (SDL's offscreen driver when there is no display), so the window's
//   statement slice (its events and yields) is included;
// - start-up of a 10 MB game of ten numbered files with 10000 labels: loading
//   the files, collecting the labels and running the define pass.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/Encoding.h"
#include "platform/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "script/ScriptLoader.h"

namespace {

using namespace qandor;

constexpr int kLoopRounds = 10;
// Statements one block runs: `for`, then per round four body statements and
// `next` (the `mov` behind the rarely true `if` is not counted).
constexpr int64_t kStatementsPerBlock = 1 + kLoopRounds * 5;

const char kLoopBlock[] =
    "for %0=1 to 10\n"
    "mov %1,%0*3+7\n"
    "add %2,%1 mod 5\n"
    "if %2>1000 mov %2,0\n"
    "sub %3,1\n"
    "next\n";

std::string LoopScript(size_t bytes, int64_t& statements) {
  std::string script = "*start\n";
  int64_t blocks = 0;
  while (script.size() + sizeof kLoopBlock < bytes) {
    script += kLoopBlock;
    ++blocks;
  }
  script += "end\n";
  statements = blocks * kStatementsPerBlock + 1;
  return script;
}

void LoadText(Interpreter& in, const std::string& text) {
  in.script.text = text;
  in.script.numberedText = 1;
  in.script.fileEndOffsets.fill(kMissingFileEnd);
  in.script.fileEndOffsets[0] = static_cast<int32_t>(text.size());
  in.script.position = 0;
}

// Runs the loop script once per iteration on the platform; every run starts
// from fresh interpreter state.
void LoopStatements(benchmark::State& state, Platform& platform) {
  int64_t statements = 0;
  const std::string script = LoopScript(1 << 20, statements);
  for (auto _ : state) {
    state.PauseTiming();
    auto in = std::make_unique<WiredInterpreter>(platform);
    LoadText(*in, script);
    CollectLabels(*in);
    JumpToLabel(*in, "start");
    state.ResumeTiming();
    try {
      RunMainLoop(*in, 0);
    } catch (const ProgramExit&) {
    }
    benchmark::DoNotOptimize(in->vars.numbers[2]);
  }
  state.SetItemsProcessed(state.iterations() * statements);
  state.counters["statements"] = static_cast<double>(statements);
}

void HeadlessLoopStatements(benchmark::State& state) {
  HeadlessPlatform platform;
  LoopStatements(state, platform);
}
BENCHMARK(HeadlessLoopStatements)->Unit(benchmark::kMillisecond);

void WindowLoopStatements(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Open(SdlOptions{1, false}, error);
  if (!platform) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  LoopStatements(state, *platform);
  state.SetLabel(std::getenv("DISPLAY") ? "X display" : "SDL offscreen");
}
BENCHMARK(WindowLoopStatements)->Unit(benchmark::kMillisecond);

// A game folder with 10 numbered files of 1 MB each: a define block, then
// 10000 labels spread over the files, each followed by ordinary lines.
class LargeGame {
 public:
  LargeGame() {
    char pattern[] = "/tmp/qandor-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    folder_ = pattern;
    constexpr int kFiles = 10, kLabelsPerFile = 1000;
    constexpr size_t kFileBytes = 1 << 20;
    const std::string line = "mov %1,%0*3+7:add %2,1 ; a line of the story's commands\n";
    for (int f = 0; f < kFiles; ++f) {
      std::string text;
      if (f == 0) {
        text += "*define\n";
        for (int i = 0; i < 200; ++i) {
          text += "numalias name" + std::to_string(i) + "," + std::to_string(i) + "\n";
        }
        text += "game\n*start\nend\n";
      }
      // *define and *start are two of the 10000 labels the table holds.
      const int first = f == 0 ? 2 : 0;
      for (int l = first; l < kLabelsPerFile; ++l) {
        text += "*label" + std::to_string(f * kLabelsPerFile + l) + "\n";
        const size_t target = kFileBytes * static_cast<size_t>(l + 1) / kLabelsPerFile;
        while (text.size() + line.size() <= target) text += line;
      }
      std::ofstream(folder_ + "/" + std::to_string(f) + ".txt", std::ios::binary) << text;
      bytes_ += text.size();
    }
  }
  ~LargeGame() {
    const std::string command = "rm -rf '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder_.c_str());
  }
  const std::string& Folder() const { return folder_; }
  size_t Bytes() const { return bytes_; }

 private:
  std::string folder_;
  size_t bytes_ = 0;
};

void HeadlessStartUpLargeScript(benchmark::State& state) {
  LargeGame game;
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(game.Folder().c_str()) != 0) {
    state.SkipWithError("cannot enter the game folder");
    return;
  }
  size_t labels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessPlatform platform;
    WiredInterpreter in(platform);
    state.ResumeTiming();
    try {
      LoadScript(in);
      CollectLabels(in);
      RunMainLoop(in, 1);
    } catch (const FatalError& error) {
      state.SkipWithError(SjisToUtf8(error.composed).c_str());
      break;
    }
    labels = in.script.labels.size();
    benchmark::DoNotOptimize(in.script.gameReached);
  }
  if (chdir(previous) != 0) std::fprintf(stderr, "could not return to %s\n", previous);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(game.Bytes()));
  state.counters["labels"] = static_cast<double>(labels);
  state.counters["MB"] = static_cast<double>(game.Bytes()) / (1 << 20);
}
BENCHMARK(HeadlessStartUpLargeScript)->Unit(benchmark::kMillisecond);

}  // namespace
