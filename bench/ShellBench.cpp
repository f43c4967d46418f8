// The host shell on the headless backend:
// - messages per second through PumpOneMessage and the window procedure, fed
//   by a replay of clicks and the 100 ms window timer;
// - the virtual clock: one hour of 1 ms sleeps with the window timer running
//   (what a long `wait` costs a headless run).
#include <benchmark/benchmark.h>

#include <string>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Replay.h"

namespace {

using namespace qandor;

std::vector<ReplayEvent> Clicks(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i) + " click " + std::to_string(i % 640) + " 10\n";
  std::vector<ReplayEvent> events;
  std::string error;
  ParseReplay(text, events, error);
  return events;
}

void BM_PumpReplayedClicks(benchmark::State& state) {
  const int clicks = 10000;
  std::vector<ReplayEvent> events = Clicks(clicks);
  int64_t messages = 0;
  for (auto _ : state) {
    HeadlessPlatform platform;
    platform.SetReplay(events);
    platform.SetTimer(1, 100);
    WiredInterpreter in(platform);
    while (platform.Now() < static_cast<uint32_t>(clicks) + 10)
      if (PumpOneMessage(in)) ++messages;
    benchmark::DoNotOptimize(in.shell.leftClicked);
  }
  state.SetItemsProcessed(messages);
}
BENCHMARK(BM_PumpReplayedClicks)->Unit(benchmark::kMillisecond);

void BM_VirtualHourOfMillisecondSleeps(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessPlatform platform;
    platform.SetTimer(1, 100);
    Message message;
    for (uint32_t t = 0; t < 3'600'000; ++t) {
      platform.Sleep(1);
      platform.PeekMessage(message, true);
    }
    benchmark::DoNotOptimize(platform.Now());
  }
}
BENCHMARK(BM_VirtualHourOfMillisecondSleeps)->Unit(benchmark::kMillisecond);

}  // namespace
