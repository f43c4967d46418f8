// The start of an input wait (what it drops, in which order) and taking and clearing clicks.
#include <gtest/gtest.h>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "events/PlayerInput.h"
#include "platform/HeadlessPlatform.h"

namespace qandor {
namespace {

struct PlayerInputTest : ::testing::Test {
  PlayerInputTest() { platform.SetReportStream(nullptr); }
  bool Queued(uint32_t id) {
    Message m;
    return platform.PeekMessage(m, false, id);
  }

  HeadlessPlatform platform;
  WiredInterpreter in{platform};
};

TEST_F(PlayerInputTest, BeginningAWaitDropsWhatItsStartNames) {
  struct Case {
    const char* name;
    InputWaitStart start;
    bool rightUpKept, charKept, leftKept, rightKept;
  };
  const Case cases[] = {
      {"most waits", {}, true, false, false, false},
      {"both releases", {.rightButtonUps = true}, false, false, false, false},
      {"characters kept", {.characters = false}, true, true, false, false},
      {"right click kept", {.rightClick = false}, true, false, false, true},
      {"flags kept", {.leftClick = false, .rightClick = false}, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.RemoveMessages(WM_MOUSEMOVE);
    platform.PostMessage({WM_LBUTTONUP, 0, MakeLParam(1, 1)});
    platform.PostMessage({WM_RBUTTONUP, 0, MakeLParam(2, 2)});
    platform.PostMessage({WM_CHAR, ' ', 0});
    platform.PostMessage({WM_MOUSEMOVE, 0, MakeLParam(3, 3)});
    NoteLeftClick(in);
    NoteRightClick(in);
    BeginInputWait(in, c.start);
    EXPECT_FALSE(Queued(WM_LBUTTONUP));
    EXPECT_EQ(Queued(WM_RBUTTONUP), c.rightUpKept);
    EXPECT_EQ(Queued(WM_CHAR), c.charKept);
    EXPECT_TRUE(Queued(WM_MOUSEMOVE));  // other messages are never dropped
    EXPECT_EQ(LeftClickPending(in), c.leftKept);
    EXPECT_EQ(RightClickPending(in), c.rightKept);
    platform.RemoveMessages(WM_RBUTTONUP);
    platform.RemoveMessages(WM_CHAR);
    ClearClicks(in);
  }
}

TEST_F(PlayerInputTest, TheMessageHandledBeforeClearingLeavesNoClick) {
  // A kept Space is a click once handled: with the pump between the two
  // steps its click is cleared; without it, the Space stays queued.
  for (bool pump : {false, true}) {
    SCOPED_TRACE(pump);
    platform.PostMessage({WM_CHAR, ' ', 0});
    BeginInputWait(in, {.characters = false, .pumpBeforeClearing = pump});
    EXPECT_EQ(Queued(WM_CHAR), !pump);
    EXPECT_FALSE(LeftClickPending(in));
    platform.RemoveMessages(WM_CHAR);
  }
  // The pump runs after the releases are dropped, so it cannot handle one.
  platform.PostMessage({WM_LBUTTONUP, 0, MakeLParam(1, 1)});
  platform.PostMessage({WM_CHAR, 'x', 0});
  BeginInputWait(in, {.characters = false, .pumpBeforeClearing = true, .leftClick = false});
  EXPECT_FALSE(LeftClickPending(in));
  EXPECT_EQ(in.shell.lastMessage, static_cast<uint32_t>(WM_CHAR));
}

TEST_F(PlayerInputTest, TakingAClickClearsOnlyThatOne) {
  NoteLeftClick(in);
  NoteRightClick(in);
  EXPECT_TRUE(TakeLeftClick(in));
  EXPECT_FALSE(TakeLeftClick(in));
  EXPECT_TRUE(RightClickPending(in));
  NoteLeftClick(in);
  EXPECT_TRUE(TakeRightClick(in));
  EXPECT_FALSE(TakeRightClick(in));
  EXPECT_TRUE(LeftClickPending(in));
  NoteRightClick(in);
  ClearRightClick(in);
  EXPECT_FALSE(RightClickPending(in));
  EXPECT_TRUE(LeftClickPending(in));
  NoteRightClick(in);
  ClearClicks(in);
  EXPECT_FALSE(LeftClickPending(in) || RightClickPending(in));
}

}  // namespace
}  // namespace qandor
