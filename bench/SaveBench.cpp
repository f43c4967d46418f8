// Save points and save slots: the main loop's statements per second with
// save points on and off (also with a 1,000,000-element array declared and a
// 10 MB script), and saving and loading a slot that holds 256 sprites, 200
// variables and a 1000-deep call stack.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineBench.h"
#include "app/WiredInterpreter.h"
#include "core/GraphicsState.h"
#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "game/SaveLoad.h"
#include "graphics/decoders/BmpDecoder.h"
#include "persist/SavePoint.h"
#include "persist/SaveSlots.h"
#include "platform/Platform.h"
#include "script/Labels.h"
#include "script/ScriptLoader.h"
#include "script/Statement.h"
#include "text/TextWindow.h"

namespace {

using namespace qandor;

// A computing loop at the end of `padding` bytes of other script.
std::string LoopScript(size_t padding) {
  std::string text = "*start\ngoto *loop\n";
  while (text.size() < padding) text += "mov %9,%9+1:if %9 > 5 mov %9,0\n";
  text +=
      "*loop\n"
      "mov %1,%1+3*%2 mod 7:add %2,1\n"
      "if %1 > 100 && %2 >= 0 mov %1,0\n"
      "for %3=1 to 3:add %4,%3*2-1:next\n"
      "mov %5,(%4+%1)/3-%2\n"
      "goto *loop\n";
  return text;
}

// Args: save points on (1) or off (0); array elements declared; script bytes.
void BM_SavePointStatements(benchmark::State& state) {
  CountingPlatform platform;
  WiredInterpreter in(platform);
  LoadText(in, LoopScript(static_cast<size_t>(state.range(2))));
  if (state.range(1) > 0)
    in.vars.arrays.push_back(ArrayEntry{0,
                                        {static_cast<int32_t>(state.range(1) - 1)},
                                        std::vector<int32_t>(static_cast<size_t>(state.range(1)), 1)});
  constexpr int64_t kStatements = 200000;
  for (auto _ : state) {
    in.persist.saveOn = static_cast<int>(state.range(0));
    RunStatements(in, platform, kStatements);
  }
  state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_SavePointStatements)
    ->ArgNames({"savepoints", "array", "script"})
    ->Args({0, 0, 1 << 10})
    ->Args({1, 0, 1 << 10})
    ->Args({0, 1000000, 1 << 10})
    ->Args({1, 1000000, 1 << 10})
    ->Args({0, 1000000, 10 << 20})
    ->Args({1, 1000000, 10 << 20})
    ->Unit(benchmark::kMillisecond);

// A game folder with one small picture, and a game whose save point holds
// 256 sprites of it, 200 variables with text and a full call stack, in a
// 10 MB script.
class SlotGame {
 public:
  SlotGame() : in(platform) {
    char tmpl[] = "/tmp/qandor-savebench-XXXXXX";
    folder_ = mkdtemp(tmpl);
    char cwd[4096];
    previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
    if (chdir(folder_.c_str()) != 0) std::abort();
    ImageObject picture;
    picture.CreateSurface(8, 8);
    SaveBmpFile(picture.dib, "sp.bmp");

    in.shell.screenWidth = 640;
    in.shell.screenHeight = 480;
    CreateScreenSurfaces(in.graphics, 640, 480);
    LoadText(in, LoopScript(10 << 20));
    ResetText(in);
    for (int i = 0; i < kSpriteCount; ++i) {
      Sprite& s = in.graphics.screen.sprites[i];
      s.spriteTag = ":c/2,100,0;sp.bmp";
      s.spriteX = i;
      s.spriteVisible = 1;
    }
    for (int n = 0; n < 200; ++n) {
      in.vars.numbers[n] = n;
      in.vars.strings[n] = "text of variable " + std::to_string(n);
    }
    for (int i = 0; i < kCallStackSize; ++i) in.script.callStack[i] = i;
    in.script.callDepth = kCallStackSize;
    in.script.position = static_cast<int32_t>(in.script.text.size() - 20);
  }
  ~SlotGame() {
    if (chdir(previous_.c_str()) != 0) std::abort();
    (void)std::system(("rm -rf " + folder_).c_str());
  }
  CountingPlatform platform;
  Interpreter in;

 private:
  std::string folder_;
  std::string previous_;
};

void BM_SaveToSlot(benchmark::State& state) {
  SlotGame game;
  for (auto _ : state) {
    // A new point each time, so the record is made again.
    TakeSavePoint(game.in);
    if (!SaveToSlot(game.in, 1)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveToSlot)->Unit(benchmark::kMillisecond);

void BM_LoadFromSlot(benchmark::State& state) {
  SlotGame game;
  TakeSavePoint(game.in);
  SaveToSlot(game.in, 1);
  for (auto _ : state)
    if (!LoadFromSlot(game.in, 1)) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadFromSlot)->Unit(benchmark::kMillisecond);

}  // namespace
