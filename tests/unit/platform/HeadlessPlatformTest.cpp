// The headless backend: virtual clock, timer ticks, replay events, hooks and answers.
#include <gtest/gtest.h>

#include "platform/HeadlessPlatform.h"

namespace qandor {
namespace {

// Drives the headless backend by hand: a test sets timers, a replay or hooks, moves the virtual
// clock with Sleep, SleepUntil or StatementSlice, and then looks at the messages, calls and
// answers that resulted. Replay text passes through ParseReplay before SetReplay gets the events,
// and Drain empties the queue with removing peeks. Draining between steps matters, since a waiting
// timer tick absorbs later ones and a waiting message shortens SleepUntil.
std::vector<ReplayEvent> Parse(const std::string& text) {
  std::vector<ReplayEvent> events;
  std::string error;
  EXPECT_TRUE(ParseReplay(text, events, error)) << error;
  return events;
}

// Peeks with removal until nothing is left, so messages come back in delivery order. Replay events
// already due turn up here without a Sleep before: an event at time 0 is in the first drain.
std::vector<Message> Drain(HeadlessPlatform& p) {
  std::vector<Message> out;
  Message m;
  while (p.PeekMessage(m, true)) out.push_back(m);
  return out;
}

TEST(HeadlessPlatform, SleepAdvancesOnlyTheVirtualClock) {
  HeadlessPlatform p;
  EXPECT_EQ(p.Now(), 0u);
  p.Sleep(3'600'000);  // an hour passes at once
  EXPECT_EQ(p.Now(), 3'600'000u);
  p.Sleep(0);
  EXPECT_EQ(p.Now(), 3'600'000u);
}

TEST(HeadlessPlatform, TimerTicksEvery100MsAndNeverPilesUp) {
  HeadlessPlatform p;
  p.SetTimer(1, 100);
  // At 99 ms the first period is still open; one more millisecond brings the clock to exactly 100,
  // and the tick is due at that moment, not after it.
  p.Sleep(99);
  EXPECT_TRUE(Drain(p).empty());
  p.Sleep(1);
  auto ticks = Drain(p);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].id, WM_TIMER);
  EXPECT_EQ(ticks[0].wParam, 1u);
  p.Sleep(1000);  // ten periods without pumping leave one tick waiting
  EXPECT_EQ(Drain(p).size(), 1u);
  // The queue was drained just above, so the check below shows only that a killed timer posts
  // nothing more.
  p.KillTimer(1);
  p.Sleep(1000);
  EXPECT_TRUE(Drain(p).empty());
}

TEST(HeadlessPlatform, ReplayEventsArriveWhenTheClockReachesThem) {
  HeadlessPlatform p;
  p.SetReplay(Parse("0 char a\n250 menu 40019\n"));
  auto first = Drain(p);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].id, WM_CHAR);
  p.Sleep(249);
  EXPECT_TRUE(Drain(p).empty());
  p.Sleep(1);
  auto second = Drain(p);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].wParam, 40019u);
}

TEST(HeadlessPlatform, TimerTicksAndEventsKeepTheirOrderWithinOneSleep) {
  HeadlessPlatform p;
  p.SetTimer(1, 100);
  p.SetReplay(Parse("50 char a\n150 char b\n"));
  // One sleep crosses three due times, 50, 100 and 150. Delivering the replay events first and the
  // timer afterwards would give char, char, tick.
  p.Sleep(160);
  std::vector<uint32_t> ids;
  for (const Message& m : Drain(p)) ids.push_back(m.id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{WM_CHAR, WM_TIMER, WM_CHAR}));
}

TEST(HeadlessPlatform, ShotAndDumpHooksRunAtTheirTime) {
  HeadlessPlatform p;
  std::vector<std::pair<std::string, uint32_t>> calls;
  // The hooks note the clock as they run. Within the single Sleep(1000) it must read 300 and then
  // 700, so the clock has to halt at each event instead of jumping to 1000 first.
  p.SetShotHook([&](const std::string& f) { calls.push_back({f, p.Now()}); });
  p.SetDumpHook([&](const std::string& f) { calls.push_back({f, p.Now()}); });
  p.SetReplay(Parse("300 shot s.png\n700 dump d.json\n"));
  p.Sleep(1000);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(std::string("s.png"), 300u));
  EXPECT_EQ(calls[1], std::make_pair(std::string("d.json"), 700u));
}

TEST(HeadlessPlatform, TimeLimitHookRunsOnceAtTheLimit) {
  HeadlessPlatform p;
  int calls = 0;
  uint32_t at = 0;
  p.SetTimeLimit(1500, [&] {
    ++calls;
    at = p.Now();
  });
  p.Sleep(1000);
  EXPECT_EQ(calls, 0);
  // Runs from 1000 to 2000 and crosses the limit midway; the hook must see 1500, not the end of
  // the sleep.
  p.Sleep(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(at, 1500u);
  p.Sleep(1000);
  EXPECT_EQ(calls, 1);
}

TEST(HeadlessPlatform, MessageBoxesTakeQueuedAnswersOrTheDefaultButton) {
  HeadlessPlatform p;
  std::FILE* report = std::tmpfile();
  p.SetReportStream(report);
  p.SetReplay(Parse("0 answer no\n0 answer cancel\n"));
  EXPECT_EQ(p.ShowMessageBox("a", "c", MessageBoxKind::YesNo, MessageBoxIcon::Question),
            MessageBoxAnswer::No);
  // The next queued answer is cancel, for which an Ok box has no button, so the result is Ok. The
  // answer is used up all the same: the third box finds none and falls back to yes.
  EXPECT_EQ(p.ShowMessageBox("b", "c", MessageBoxKind::Ok, MessageBoxIcon::None), MessageBoxAnswer::Ok);
  EXPECT_EQ(p.ShowMessageBox("終了しますか？", "終了確認", MessageBoxKind::YesNo, MessageBoxIcon::Question),
            MessageBoxAnswer::Yes);
  // The first line of the report belongs to the third box, so the two boxes with an answer in the
  // replay wrote nothing.
  std::rewind(report);
  char line[256] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, report));
  EXPECT_STREQ(line, "qandor: message box \"終了確認\": 終了しますか？ -> yes (no answer in the replay)\n");
  std::fclose(report);
  EXPECT_EQ(p.ShownBoxes().size(), 3u);
}

TEST(HeadlessPlatform, InputDialogTakesTypedTextOrTheDefault) {
  HeadlessPlatform p;
  p.SetReportStream(nullptr);
  p.SetReplay(Parse("0 type 太郎\n"));
  DialogState dialog;
  dialog.textUtf8 = "既定";
  EXPECT_EQ(p.PollDialog(dialog), DialogAction::Ok);
  EXPECT_EQ(dialog.textUtf8, "太郎");
  dialog.textUtf8 = "既定";
  // The one typed text is used up. The default must survive untouched, and the result differs from
  // Ok so that the caller can tell a missing answer from a given one.
  EXPECT_EQ(p.PollDialog(dialog), DialogAction::Unanswered);
  EXPECT_EQ(dialog.textUtf8, "既定");
}

TEST(HeadlessPlatform, KeyStateAndPointerFollowTheReplay) {
  HeadlessPlatform p;
  p.SetReplay(Parse("0 key ctrl down\n0 click 30 40\n10 key ctrl up\n"));
  // Called for its side effect: it lets the events at time 0 take effect. Key state and pointer
  // are then read from the platform, not from the drained messages.
  Drain(p);
  EXPECT_TRUE(p.IsKeyDown(VK_CONTROL));
  EXPECT_EQ(p.GetPointer().x, 30);
  EXPECT_EQ(p.GetPointer().y, 40);
  p.Sleep(10);
  EXPECT_FALSE(p.IsKeyDown(VK_CONTROL));
}

TEST(HeadlessPlatform, PeekCanFilterAndKeep) {
  HeadlessPlatform p;
  p.PostMessage({WM_CHAR, 'a', 0});
  p.PostMessage({WM_TIMER, 1, 0});
  Message m;
  ASSERT_TRUE(p.PeekMessage(m, false, WM_TIMER));
  EXPECT_EQ(m.id, WM_TIMER);
  p.RemoveMessages(WM_CHAR);
  ASSERT_TRUE(p.PeekMessage(m, true));
  EXPECT_EQ(m.id, WM_TIMER);
  EXPECT_FALSE(p.PeekMessage(m, true));
}

// ---- the clock of statements and waits ---------------------------------------

TEST(HeadlessPlatform, StatementsMoveTheClockOnByAFixedAmount) {
  HeadlessPlatform p;
  p.SetTimer(1, 100);
  // Starts at 1, so the loop stops one slice short of a full millisecond and the next call
  // completes it.
  for (uint32_t i = 1; i < HeadlessPlatform::kStatementsPerMs; ++i) p.StatementSlice();
  EXPECT_EQ(p.Now(), 0u);
  p.StatementSlice();
  EXPECT_EQ(p.Now(), 1u);
  for (uint32_t i = 0; i < 99 * HeadlessPlatform::kStatementsPerMs; ++i) p.StatementSlice();
  EXPECT_EQ(p.Now(), 100u);
  EXPECT_EQ(Drain(p).size(), 1u);  // the tick of 100 ms was delivered on the way
}

TEST(HeadlessPlatform, StatementsReachTheTimeLimit) {
  HeadlessPlatform p;
  int calls = 0;
  p.SetTimeLimit(3, [&] { ++calls; });
  for (uint32_t i = 0; i < 5 * HeadlessPlatform::kStatementsPerMs; ++i) p.StatementSlice();
  EXPECT_EQ(calls, 1);
}

// The stop lies at or before the deadline, except that a deadline of 0 still costs 1 ms.
struct SleepUntilCase {
  const char* replay;
  bool timer;
  uint32_t deadline;
  uint32_t stop;  // where one SleepUntil from 0 leaves the clock
};

// With the timer and an event at 250, the stop is 200: the ticks of 100 and 200 merge, and the
// last one is seen before the event is reached.
TEST(HeadlessPlatform, SleepUntilGoesStraightToTheNextStop) {
  const SleepUntilCase cases[] = {
      {"", false, 100'000'000, 100'000'000},  // nothing on the way: the deadline
      {"", true, 100'000'000, 99'999'900},    // ticks merge into the last one before it
      {"", true, 150, 100},
      {"", true, 101, 100},
      {"", true, 100, 100},  // a tick at the deadline itself
      {"250 char a\n", true, 100'000'000, 200},
      {"250 char a\n", false, 100'000'000, 250},
      {"40 key ctrl down\n250 char a\n", false, 100'000'000, 40},  // every event is a stop
      {"", false, 0, 1},                                           // at least the 1 ms of Sleep(1)
      {"", false, 1, 1},
  };
  for (const SleepUntilCase& c : cases) {
    HeadlessPlatform p;
    if (c.timer) p.SetTimer(1, 100);
    p.SetReplay(Parse(c.replay));
    p.SleepUntil(c.deadline);
    EXPECT_EQ(p.Now(), c.stop) << c.replay << " deadline " << c.deadline;
  }
}

TEST(HeadlessPlatform, MergedTicksKeepTheTimersPhase) {
  HeadlessPlatform p;
  p.SetTimer(1, 100);
  p.SleepUntil(1050);
  EXPECT_EQ(p.Now(), 1000u);
  std::vector<Message> ticks = Drain(p);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].id, WM_TIMER);
  // The deadline is itself a tick time, yet the merge ends at 4900, the last tick before it. That
  // tick is not drained, so the one of 5000 merges into it and a single message remains.
  p.SleepUntil(5000);
  EXPECT_EQ(p.Now(), 4900u);
  p.Sleep(100);
  EXPECT_EQ(Drain(p).size(), 1u);  // the next tick at 5000, on the old phase
}

TEST(HeadlessPlatform, SleepUntilStopsAtTheTimeLimitAndWithMessagesWaiting) {
  HeadlessPlatform p;
  int calls = 0;
  p.SetTimeLimit(700, [&] { ++calls; });
  p.SleepUntil(5000);
  EXPECT_EQ(p.Now(), 700u);
  EXPECT_EQ(calls, 1);
  // The limit at 700 has already fired and no timer runs, so only this message can hold the next
  // call back.
  p.PostMessage({WM_CHAR, 'a', 0});
  p.SleepUntil(5000);  // a message waits: only the 1 ms of Sleep(1)
  EXPECT_EQ(p.Now(), 701u);
}

TEST(HeadlessPlatform, InputIsExhaustedOnlyWithoutReplayLimitOrQueuedInput) {
  HeadlessPlatform p;
  p.SetTimer(1, 100);
  p.Sleep(100);  // a timer tick waits: no input
  EXPECT_TRUE(p.InputExhausted());
  p.PostMessage({WM_LBUTTONUP, 0, 0});
  EXPECT_FALSE(p.InputExhausted());
  Drain(p);

  HeadlessPlatform replayed;
  replayed.SetReplay(Parse("500 click 1 1\n"));
  EXPECT_FALSE(replayed.InputExhausted());
  replayed.Sleep(500);
  EXPECT_FALSE(replayed.InputExhausted());  // the click still waits in the queue
  Drain(replayed);
  EXPECT_TRUE(replayed.InputExhausted());

  // A time limit alone counts as something still to come, even with no replay and an empty queue.
  HeadlessPlatform limited;
  limited.SetTimeLimit(1000, [] {});
  EXPECT_FALSE(limited.InputExhausted());
}

}  // namespace
}  // namespace qandor
