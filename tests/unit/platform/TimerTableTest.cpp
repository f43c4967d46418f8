// The window timers of both backends: minimum periods, due ticks, late timers, 64-bit times.
#include <gtest/gtest.h>

#include <vector>

#include "platform/TimerTable.h"

namespace qandor {
namespace {

// The ids of the ticks waiting in the queue, in order; the queue is emptied.
std::vector<uint32_t> TakeTicks(MessageQueue& queue) {
  std::vector<uint32_t> ids;
  Message m;
  while (queue.Peek(m, true)) {
    // This check does not stop the loop, so the queue is emptied even when a foreign message turns
    // up.
    EXPECT_EQ(m.id, WM_TIMER);
    ids.push_back(m.wParam);
  }
  return ids;
}

// The first tick is due at the start time plus the larger of period and minimum: from 1000 with
// minimum 10, a period of 1 gives 1010 and 25 gives 1025. A period of 0 is raised too, so a timer
// cannot be due again at the same instant.
TEST(TimerTable, ShortPeriodsAreRaisedToTheMinimum) {
  struct Case {
    uint32_t minimum, period;
    uint64_t firstDue;
  } cases[] = {{10, 1, 1010}, {10, 0, 1010}, {10, 10, 1010}, {10, 25, 1025}, {1, 0, 1001}};
  for (const Case& c : cases) {
    TimerTable table(c.minimum);
    table.Set(7, c.period, 1000);
    EXPECT_EQ(table.NextDue(), c.firstDue) << c.minimum << " " << c.period;
  }
}

// Timer 2 starts later but is due first, at 50 + 100 = 150, against 300 for timer 1. With no
// timers, NextDue holds no value.
TEST(TimerTable, NextDueIsTheEarliestAndKillForgetsATimer) {
  TimerTable table(1);
  EXPECT_FALSE(table.NextDue());
  EXPECT_TRUE(table.Empty());
  table.Set(1, 300, 0);
  table.Set(2, 100, 50);
  EXPECT_EQ(table.NextDue(), 150u);
  table.Kill(2);
  EXPECT_EQ(table.NextDue(), 300u);
  table.Set(1, 40, 500);  // restarting counts from the new time
  EXPECT_EQ(table.NextDue(), 540u);
  table.Kill(1);
  EXPECT_TRUE(table.Empty());
}

TEST(TimerTable, PostDueTicksEachDueTimerOnceInIdOrder) {
  TimerTable table(1);
  MessageQueue queue;
  table.Set(9, 100, 0);
  table.Set(3, 100, 0);
  table.Set(5, 500, 0);
  table.PostDue(99, queue);
  EXPECT_TRUE(TakeTicks(queue).empty());
  // A timer is due at its exact time, not just after it. Timer 9 was set first, but the ticks come
  // in id order, and timer 5 stays untouched until 500.
  table.PostDue(100, queue);
  EXPECT_EQ(TakeTicks(queue), (std::vector<uint32_t>{3, 9}));
  EXPECT_EQ(table.NextDue(), 200u);
}

TEST(TimerTable, LateTimersRestartFromNowOrKeepTheirPhase) {
  // A timer of period 100 from 0, looked at late (at `now`).
  struct Case {
    uint64_t now;
    bool keepPhase;
    uint64_t nextDue;
  } cases[] = {
      {100, false, 200}, {150, false, 200}, {250, false, 350}, {999, false, 1099},
      {100, true, 200},  {150, true, 200},  {250, true, 300},  {999, true, 1000},
  };
  for (const Case& c : cases) {
    TimerTable table(1);
    MessageQueue queue;
    table.Set(1, 100, 0);
    if (c.keepPhase) table.PostDueKeepingPhase(c.now, queue);
    else table.PostDue(c.now, queue);
    EXPECT_EQ(TakeTicks(queue), std::vector<uint32_t>{1}) << c.now;
    EXPECT_EQ(table.NextDue(), c.nextDue) << c.now << " " << c.keepPhase;
  }
}

TEST(TimerTable, LastTickBeforeAStopIsTheLatestOfAnyTimer) {
  TimerTable table(1);
  EXPECT_FALSE(table.LastTickBefore(1000));
  table.Set(1, 100, 0);  // ticks at 100, 200, ...
  table.Set(2, 70, 0);   // ticks at 70, 140, ...
  struct Case {
    uint64_t stop;
    std::optional<uint64_t> last;
  } cases[] = {{70, std::nullopt}, {71, 70}, {100, 70}, {101, 100}, {141, 140}, {1000, 980}};
  for (const Case& c : cases) EXPECT_EQ(table.LastTickBefore(c.stop), c.last) << c.stop;
}

TEST(TimerTable, TimesBeyond32BitsDoNotWrap) {
  TimerTable table(1);
  MessageQueue queue;
  // The first tick falls 50 past 2^32. A due time cut to 32 bits would be 50, far below now, and
  // the timer would tick at once.
  const uint64_t now = (uint64_t{1} << 32) - 50;
  table.Set(1, 100, now);
  table.PostDue(now + 99, queue);
  EXPECT_TRUE(TakeTicks(queue).empty());
  table.PostDue(now + 100, queue);
  EXPECT_EQ(TakeTicks(queue), std::vector<uint32_t>{1});
  EXPECT_EQ(table.NextDue(), now + 200);
}

}  // namespace
}  // namespace qandor
