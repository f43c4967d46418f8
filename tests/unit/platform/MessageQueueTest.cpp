// The platform's message queue: peeking, filtering, removing and merging timer ticks.
#include <gtest/gtest.h>

#include "platform/MessageQueue.h"

namespace qandor {
namespace {

// Exercises the queue on its own, without a clock: messages enter by Post or PostTimerTick and
// leave through Peek, which takes the oldest match and removes it only on request. Filtering by id
// leaves the other messages in their order. Ticks merge per timer, whose number travels in wParam,
// so at most one tick of a timer waits at a time.
TEST(MessageQueue, PeekKeepsOrderAndRemovesOnlyWhenAsked) {
  MessageQueue queue;
  queue.Post({WM_LBUTTONDOWN, 0, 1});
  queue.Post({WM_KEYDOWN, 13, 0});
  Message m;
  ASSERT_TRUE(queue.Peek(m, false));
  EXPECT_EQ(m.id, WM_LBUTTONDOWN);
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.id, WM_LBUTTONDOWN);
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.id, WM_KEYDOWN);
  EXPECT_FALSE(queue.Peek(m, true));
  EXPECT_TRUE(queue.Empty());
}

TEST(MessageQueue, PeekForOneIdSkipsOthersAndLeavesThemQueued) {
  MessageQueue queue;
  queue.Post({WM_MOUSEMOVE, 0, 1});
  queue.Post({WM_KEYDOWN, 13, 0});
  queue.Post({WM_MOUSEMOVE, 0, 2});
  Message m;
  ASSERT_TRUE(queue.Peek(m, true, WM_KEYDOWN));
  EXPECT_EQ(m.wParam, 13u);
  EXPECT_FALSE(queue.Peek(m, true, WM_KEYDOWN));
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.lParam, 1);
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.lParam, 2);
}

TEST(MessageQueue, RemoveAllDropsOnlyThatId) {
  MessageQueue queue;
  queue.Post({WM_LBUTTONDOWN, 0, 0});
  queue.Post({WM_KEYDOWN, 32, 0});
  queue.Post({WM_LBUTTONDOWN, 0, 0});
  queue.RemoveAll(WM_LBUTTONDOWN);
  Message m;
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.id, WM_KEYDOWN);
  EXPECT_TRUE(queue.Empty());
}

TEST(MessageQueue, TimerTicksOfOneTimerMergeWhileOneWaits) {
  MessageQueue queue;
  queue.PostTimerTick(1);
  queue.PostTimerTick(1);
  queue.PostTimerTick(2);
  queue.Post({WM_KEYDOWN, 13, 0});
  // Timer 1 still has its first tick at the front, so this one is absorbed although a key message
  // came in between.
  queue.PostTimerTick(1);
  Message m;
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.id, WM_TIMER);
  EXPECT_EQ(m.wParam, 1u);
  queue.PostTimerTick(1);  // the first tick was taken: a new one may wait
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.id, WM_KEYDOWN);
  ASSERT_TRUE(queue.Peek(m, true));
  // The new tick of timer 1 joined at the end, behind the key message, and did not regain its old
  // place.
  EXPECT_EQ(m.id, WM_TIMER);
  EXPECT_TRUE(queue.Empty());
}

TEST(MessageQueue, RemoveTimerTicksKeepsOtherTimersAndMessages) {
  MessageQueue queue;
  queue.PostTimerTick(1);
  queue.PostTimerTick(2);
  queue.Post({WM_KEYDOWN, 1, 0});
  queue.RemoveTimerTicks(1);
  // The second argument is compared with wParam. The key message also carries 1 there, so removal
  // must check the id as well as the number.
  EXPECT_FALSE(queue.Contains(WM_TIMER, 1));
  EXPECT_TRUE(queue.Contains(WM_TIMER, 2));
  EXPECT_TRUE(queue.Contains(WM_KEYDOWN, 1));
}

}  // namespace
}  // namespace qandor
