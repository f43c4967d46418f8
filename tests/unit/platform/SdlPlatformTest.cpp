// The SDL backend's queue, timer, replay and time limit, on SDL's dummy video
// driver (no display needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/Replay.h"
#include "platform/sdl/SdlPlatform.h"

namespace qandor {
namespace {

// Runs the SDL backend as a whole and reads its results mostly through Drain, which takes messages
// until the queue is empty. Input comes as posted messages, SDL events, replay text or timers;
// pushed SDL events become messages when the queue is read. Every test opens its own platform in
// SetUp, after the driver is chosen. Until ShowWindow the clock moves only by the platform's own
// Sleep, so tests of timers and limits use Sleep and not SDL_Delay.
class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this when its video part starts, so it must be set before Open; the 1 replaces a
    // value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    platform = SdlPlatform::Open({1, false}, error);
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a null
    // platform.
    ASSERT_TRUE(platform) << error;
  }

  std::vector<Message> Drain() {
    std::vector<Message> out;
    Message m;
    while (platform->PeekMessage(m, true)) out.push_back(m);
    return out;
  }

  static std::vector<ReplayEvent> Replay(const char* text) {
    std::vector<ReplayEvent> events;
    std::string error;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a parse error is recorded
    // and the events are returned as they are.
    EXPECT_TRUE(ParseReplay(text, events, error)) << error;
    return events;
  }

  static void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&e);
  }
  static void PushWindowEvent(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlPlatformTest, QueueKeepsOrderAndFiltersById) {
  platform->PostMessage({WM_COMMAND, 40002, 0});
  platform->PostMessage({WM_CHAR, 'n', 0});
  platform->PostMessage({WM_COMMAND, 40003, 0});
  Message m;
  // Peeking without removal finds WM_CHAR behind the first WM_COMMAND and leaves it in place, so
  // it is still there for Drain after both commands are removed.
  ASSERT_TRUE(platform->PeekMessage(m, false, WM_CHAR));
  EXPECT_EQ(m.wParam, static_cast<uint32_t>('n'));
  platform->RemoveMessages(WM_COMMAND);
  auto rest = Drain();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].id, WM_CHAR);
}

// Five events give three messages. The first three moves merge into the one at 30, 40, but the
// move to 50, 60 must not merge across the button release, or the order of move and click would be
// lost.
TEST_F(SdlPlatformTest, MovesInARowMergeIntoTheNewest) {
  PushMotion(10, 10);
  PushMotion(20, 20);
  PushMotion(30, 40);
  SDL_Event up{};
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_LEFT;
  up.button.x = 30;
  up.button.y = 40;
  SDL_PushEvent(&up);
  PushMotion(50, 60);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].id, WM_MOUSEMOVE);
  EXPECT_EQ(LParamX(msgs[0].lParam), 30);
  EXPECT_EQ(LParamY(msgs[0].lParam), 40);
  EXPECT_EQ(msgs[1].id, WM_LBUTTONUP);
  EXPECT_EQ(msgs[2].id, WM_MOUSEMOVE);
  EXPECT_EQ(LParamX(msgs[2].lParam), 50);
}

// The backend remembers whether the window was minimised, so the same SDL event is dropped the
// first time and gives SIZE_RESTORED the second.
TEST_F(SdlPlatformTest, OnlyTheReturnFromMinimisedIsRestored) {
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);  // e.g. after leaving full screen
  EXPECT_TRUE(Drain().empty());
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(msgs[1].id, WM_SIZE);
  EXPECT_EQ(msgs[1].wParam, SIZE_RESTORED);
}

TEST_F(SdlPlatformTest, TimerTicksMergeWhileOneIsPending) {
  platform->SetTimer(1, 5);
  platform->Sleep(60);  // a dozen periods pass without a look at the queue
  auto ticks = Drain();
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].id, WM_TIMER);
  EXPECT_EQ(ticks[0].wParam, 1u);
  // Once the pending tick is taken, the timer may post again: 20 ms are four periods of 5, and
  // again they give one tick.
  platform->Sleep(20);
  EXPECT_EQ(Drain().size(), 1u);
  // The tick falls due before the timer is killed, so KillTimer has to clear it as well as stop
  // later ones.
  platform->Sleep(20);
  platform->KillTimer(1);
  EXPECT_TRUE(Drain().empty());  // a killed timer leaves no tick behind
}

TEST_F(SdlPlatformTest, ReplayEventsBecomeMessagesAndKeys) {
  // All events are at time 0 and so due at the first peek. The click alone makes three messages, a
  // move, a press and a release at the same point; with the key and the character that is five.
  platform->SetReplay(Replay("0 click 100 200\n0 key ctrl down\n0 char n\n"));
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 5u);
  EXPECT_EQ(msgs[0].id, WM_MOUSEMOVE);
  EXPECT_EQ(msgs[1].id, WM_LBUTTONDOWN);
  EXPECT_EQ(msgs[2].id, WM_LBUTTONUP);
  EXPECT_EQ(LParamX(msgs[2].lParam), 100);
  EXPECT_EQ(LParamY(msgs[2].lParam), 200);
  EXPECT_EQ(msgs[3].id, WM_KEYDOWN);
  EXPECT_EQ(msgs[4].id, WM_CHAR);
  EXPECT_TRUE(platform->IsKeyDown(VK_CONTROL));
  EXPECT_TRUE(platform->IsForeground());
  EXPECT_EQ(platform->GetPointer().x, 100);
  PushMotion(7, 8);  // the player's own mouse takes over
  Drain();
  // Just a change is checked, because the game position for window point 7, 8 depends on the
  // window's scale.
  EXPECT_NE(platform->GetPointer().x, 100);
}

TEST_F(SdlPlatformTest, ReplayAnswersMessageBoxesAndDialogs) {
  // Answers are used up in order, one for each box or dialog. The close at 60000 is not reached;
  // it keeps the replay running, so the last poll below finds no answer rather than a finished
  // replay.
  platform->SetReplay(Replay("0 answer no\n0 answer yes\n0 type Hanako\n60000 close\n"));
  EXPECT_EQ(platform->ShowMessageBox("q", "c", MessageBoxKind::YesNo, MessageBoxIcon::Question),
            MessageBoxAnswer::No);
  EXPECT_EQ(platform->ShowMessageBox("q", "c", MessageBoxKind::YesNo, MessageBoxIcon::Question),
            MessageBoxAnswer::Yes);
  DialogState dialog;
  platform->OpenDialog(dialog);
  EXPECT_EQ(platform->PollDialog(dialog), DialogAction::Ok);
  EXPECT_EQ(dialog.textUtf8, "Hanako");
  // Unanswered while the replay still runs: the default, as headless.
  dialog.textUtf8 = "Taro";
  EXPECT_EQ(platform->PollDialog(dialog), DialogAction::Unanswered);
  EXPECT_EQ(dialog.textUtf8, "Taro");
  platform->CloseDialog();
}

TEST_F(SdlPlatformTest, StartUpTimeBeforeTheWindowIsShownIsNotOnTheClock) {
  EXPECT_EQ(platform->Now(), 0u);
  SDL_Delay(40);  // start-up work: not seen by the game
  EXPECT_EQ(platform->Now(), 0u);
  platform->Sleep(25);  // the engine's own sleeps count, as in a headless run
  EXPECT_EQ(platform->Now(), 25u);
  // A replay event is due by that clock, not by the real time since Open.
  platform->SetReplay(Replay("30 char n\n"));
  // The clock stays at 25, so the event at 30 is not due, although far more real time has passed
  // since Open.
  SDL_Delay(20);
  EXPECT_TRUE(Drain().empty());
  platform->ShowWindow();
  // The clock goes on from 25 and does not jump by the time spent before. The upper bound is wide
  // so that a slow ShowWindow does not fail the test.
  uint32_t shown = platform->Now();
  EXPECT_GE(shown, 25u);
  EXPECT_LT(shown, 25u + 1000u);
  SDL_Delay(10);  // from now on the real clock runs
  EXPECT_GE(platform->Now(), shown + 10);
}

TEST_F(SdlPlatformTest, TimeLimitRunsItsHookOnce) {
  int calls = 0;
  // The limit is a point on the platform's clock, not a duration. The first Sleep passes it; the
  // peek and the second Sleep are further chances for the hook to run again, which it must not.
  platform->SetTimeLimit(platform->Now() + 5, [&] { ++calls; });
  platform->Sleep(30);
  Message m;
  platform->PeekMessage(m, true);
  platform->Sleep(1);
  EXPECT_EQ(calls, 1);
}

// No pixels are compared: the test passes when every call returns. Rectangles hold left, top,
// right and bottom with the last pixel included, so 0, 0, 639, 479 is the full screen and a right
// edge of 500 before a left of 600 is empty.
TEST_F(SdlPlatformTest, PresentAcceptsDirtyRectanglesOutsideTheScreen) {
  std::vector<uint8_t> bits(640 * 3 * 480, 0x40);
  PixelView view{bits.data(), 640, 480, 640 * 3};
  platform->Present(view, {-50, -50, 10000, 10000});
  platform->Present(view, {600, 400, 500, 300});  // empty
  platform->SetScreenSize(800, 600);
  platform->Present(view, {0, 0, 639, 479});  // a picture of the old size adopts it
  std::vector<uint8_t> big(800 * 3 * 600, 0x80);
  platform->Present({big.data(), 800, 600, 800 * 3}, {0, 0, 799, 599});
  SUCCEED();
}

}  // namespace
}  // namespace qandor
