// Button waits on the headless backend, per pointer move: a wait over 64
// picture buttons whose pointer stays on one button (the hit test runs, the
// screen is not touched), the same wait with every move entering another
// button (restore and highlight), and an idle click wait fed the same moves,
// the cost a button wait should stay near.
#include <benchmark/benchmark.h>

#include <string>

#include "app/WiredInterpreter.h"
#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "input/ButtonWait.h"
#include "input/ClickWait.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Replay.h"

namespace {

using namespace qandor;

constexpr int kMoves = 900;  // one a millisecond, ending before the one-second mark

// Moves inside button 0 (or from button to button), then a click.
std::vector<ReplayEvent> Moves(bool changeButton) {
  std::string text;
  for (int i = 0; i < kMoves; ++i) {
    const int button = changeButton ? i % 64 : 0;
    const int x = 10 + (button % 8) * 70 + i % 40, y = 10 + (button / 8) * 55 + i % 30;
    text += std::to_string(i + 1) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  text += std::to_string(kMoves + 1) + " click 5 5\n";
  std::vector<ReplayEvent> events;
  std::string error;
  ParseReplay(text, events, error);
  return events;
}

void SetUpScreen(Interpreter& in) {
  CreateScreenSurfaces(in.graphics, in.shell.screenWidth, in.shell.screenHeight);
  ButtonState& st = in.graphics.buttons;
  st.btndefImage.CreateSurface(640, 480);
  st.btndefImage.FillImage(0, 0, 640, 480, 0xFF8000);
  for (int i = 0; i < 64; ++i) {
    Button b;
    b.buttonId = i + 1;
    b.buttonX = 10 + (i % 8) * 70;
    b.buttonY = 10 + (i / 8) * 55;
    b.buttonW = 60;
    b.buttonH = 45;
    b.buttonX2 = b.buttonX + b.buttonW - 1;
    b.buttonY2 = b.buttonY + b.buttonH - 1;
    b.buttonSrcX = b.buttonX;
    b.buttonSrcY = b.buttonY;
    st.buttons.push_back(b);
  }
}

template <typename Wait>
void RunMoves(benchmark::State& state, bool changeButton, Wait wait) {
  const std::vector<ReplayEvent> events = Moves(changeButton);
  for (auto _ : state) {
    HeadlessPlatform platform;
    platform.SetReplay(events);
    WiredInterpreter in(platform);
    in.text.selection.noInitialHover = 1;
    SetUpScreen(in);
    wait(in);
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}

void BM_ButtonWait64_MoveOnOneButton(benchmark::State& state) {
  RunMoves(state, false,
           [](Interpreter& in) { benchmark::DoNotOptimize(RunButtonWait(in, ButtonWaitMode::Normal)); });
}
BENCHMARK(BM_ButtonWait64_MoveOnOneButton)->Unit(benchmark::kMicrosecond);

void BM_ButtonWait64_MoveToAnotherButton(benchmark::State& state) {
  RunMoves(state, true,
           [](Interpreter& in) { benchmark::DoNotOptimize(RunButtonWait(in, ButtonWaitMode::Normal)); });
}
BENCHMARK(BM_ButtonWait64_MoveToAnotherButton)->Unit(benchmark::kMicrosecond);

void BM_ClickWait_Moves(benchmark::State& state) {
  RunMoves(state, false, [](Interpreter& in) {
    WaitForClick(in);
    benchmark::DoNotOptimize(in.shell.leftClicked);
  });
}
BENCHMARK(BM_ClickWait_Moves)->Unit(benchmark::kMicrosecond);

}  // namespace
