// Script engine throughput on a platform that does nothing per statement:
// statements per second of a loop of arithmetic, `if` and `for`/`next`
// spread over a 1 MB script, counted as they begin, a loop over a label with
// a short and a long label log, and the start-up of a 10 MB script with 10000
// labels (load, label collection, define pass).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineBench.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "script/DebugTrace.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Labels.h"
#include "script/ScriptLoader.h"

namespace {

using namespace qandor;

std::string ArithmeticScript(size_t bytes) {
  std::string text = "*start\n";
  const char* block =
      "mov %1,%1+3*%2 mod 7:add %2,1\n"
      "if %1 > 100 && %2 >= 0 mov %1,0\n"
      "for %3=1 to 3:add %4,%3*2-1:next\n"
      "mov %5,(%4+%1)/3-%2\n";
  while (text.size() < bytes) text += block;
  text += "goto *start\n";
  return text;
}

// The argument is the debug window: 0 never opened, 1 opened and closed
// again (tracing must then cost nothing).
void BM_StatementsPerSecond(benchmark::State& state) {
  CountingPlatform platform;
  WiredInterpreter in(platform);
  LoadText(in, ArithmeticScript(1 << 20));
  if (state.range(0) == 1) {
    OpenDebugWindow(in);
    CloseDebugWindow(in);
  }
  constexpr int64_t kStatements = 200000;
  for (auto _ : state) {
    RunStatements(in, platform, kStatements);
  }
  state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_StatementsPerSecond)->ArgName("debugWindow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Expression(benchmark::State& state) {
  CountingPlatform platform;
  WiredInterpreter in(platform);
  LoadText(in, "(%1+2)*%2-%3/4 mod 5+-(%4*3)\n");
  in.vars.numbers[3] = 17;
  for (auto _ : state) {
    in.script.position = 0;
    benchmark::DoNotOptimize(EvaluateExpression(in));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Expression);

// A loop over a label (`*loop` ... `goto *loop`) when the label log already
// holds the argument's number of names: every pass adds the label to the log.
void BM_LabelLoopWithALongLog(benchmark::State& state) {
  CountingPlatform platform;
  WiredInterpreter in(platform);
  LoadText(in, "*start\n*loop\ninc %1\ngoto *loop\n");
  for (int64_t i = 0; i < state.range(0); ++i) in.persist.labelLog.Add("LABEL" + std::to_string(i));
  constexpr int64_t kStatements = 30000;  // 10000 passes
  for (auto _ : state) {
    RunStatements(in, platform, kStatements);
  }
  state.SetItemsProcessed(state.iterations() * kStatements / 3);
}
BENCHMARK(BM_LabelLoopWithALongLog)
    ->ArgName("loggedNames")
    ->Arg(10)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Ten numbered files of 1 MB each, 10000 labels, and a define block.
class LargeGame {
 public:
  LargeGame() {
    char tmpl[] = "/tmp/qandor-bench-XXXXXX";
    folder_ = mkdtemp(tmpl);
    std::string line = "mov %1,%1+1:if %1 > 5 mov %1,0\n";
    for (int file = 0; file < 10; ++file) {
      std::string text = file == 0 ? "*define\nmov %0,1\ngame\n*start\n" : "";
      for (int label = 0; label < 1000; ++label) {
        // With *define and *start the table is full: 10000 labels.
        if (file * 1000 + label < 9998) text += "*l" + std::to_string(file * 1000 + label) + "\n";
        while (text.size() < static_cast<size_t>(label + 1) * 1024 * 1024 / 1000) text += line;
      }
      std::FILE* f = std::fopen((folder_ + "/" + std::to_string(file) + ".txt").c_str(), "wb");
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  ~LargeGame() { (void)std::system(("rm -rf " + folder_).c_str()); }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

void BM_StartUpOfALargeScript(benchmark::State& state) {
  LargeGame game;
  char cwd[4096];
  std::string previous = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
  if (chdir(game.folder().c_str()) != 0) {
    state.SkipWithError("no game folder");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    CountingPlatform platform;
    platform.budget = INT64_MAX;
    WiredInterpreter in(platform);
    try {
      LoadScript(in);
      CollectLabels(in);
      RunMainLoop(in, 1);
    } catch (const FatalError& error) {
      state.SkipWithError(SjisToUtf8(error.composed.substr(0, 300)).c_str());
      break;
    }
    bytes = in.script.text.size();
  }
  state.counters["script_bytes"] = static_cast<double>(bytes);
  if (chdir(previous.c_str()) != 0) state.SkipWithError("could not return");
}
BENCHMARK(BM_StartUpOfALargeScript)->Unit(benchmark::kMillisecond);

}  // namespace
