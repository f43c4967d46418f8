// The window procedure: mouse and keys, the close and reset questions, menu commands.
#include <gtest/gtest.h>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "events/MessagePump.h"
#include "platform/HeadlessPlatform.h"
#include "shell/MenuCommands.h"
#include "shell/WindowProc.h"

namespace qandor {
namespace {

// Feeds mouse, key, menu and close messages to the window procedure on a headless platform and
// reads the outcome from the interpreter's shell, text and sound state or from the boxes the
// platform recorded. Messages arrive in two ways: Replay turns script lines into events that
// PumpAll works through, or a test hands a Message straight to WindowProc or a menu id to
// RunMenuCommand. Answers and typed numbers come from the replay as well, so Replay has to come
// before the call that asks for them. Time moves through platform.Sleep, which the timer tests
// rely on.
struct WindowProcTest : ::testing::Test {
  WindowProcTest() { platform.SetReportStream(nullptr); }
  // A parse error fails the test but ends only this helper: ASSERT_TRUE returns from Replay before
  // SetReplay, and the calling test runs on. The macro also needs the void return type.
  void Replay(const std::string& text) {
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, events, error)) << error;
    platform.SetReplay(std::move(events));
  }
  // Runs until the pump reports that no message was handled. A ProgramExit thrown while a message
  // is handled passes straight through to the test.
  void PumpAll() {
    while (PumpOneMessage(in)) {
    }
  }
  Message Command(int id) { return {WM_COMMAND, static_cast<uint32_t>(id), 0}; }

  // Declared before the interpreter, which is built on it: members are constructed in this order
  // and destroyed in reverse, so the platform outlives its user.
  HeadlessPlatform platform;
  WiredInterpreter in{platform};
};

TEST_F(WindowProcTest, ClicksSetFlagsAndPositions) {
  Replay("0 click 12 34\n0 rclick 56 78\n");
  PumpAll();
  EXPECT_EQ(in.shell.leftClicked, 1);
  EXPECT_EQ(in.shell.rightClicked, 1);
  // The two buttons keep separate flags but share one position, so the right click at 56, 78 has
  // replaced the left click's 12, 34.
  EXPECT_EQ(in.shell.clickX, 56);
  EXPECT_EQ(in.shell.clickY, 78);
  EXPECT_EQ(in.shell.lastMessage, WM_RBUTTONUP);
}

TEST_F(WindowProcTest, AClickDuringSkipOrAutoOnlyStopsThatMode) {
  for (int* mode : {&in.text.skipMode, &in.text.autoMode}) {
    *mode = 1;
    // Cleared for each mode, so that a 1 below could only come from this click: the click is used
    // up by stopping the mode.
    in.shell.leftClicked = 0;
    WindowProc(in, {WM_LBUTTONUP, 0, MakeLParam(1, 1)});
    EXPECT_EQ(*mode, 0);
    EXPECT_EQ(in.shell.leftClicked, 0);
  }
  in.text.skipMode = 1;
  WindowProc(in, {WM_RBUTTONUP, 0, 0});
  EXPECT_EQ(in.text.skipMode, 0);
  EXPECT_EQ(in.shell.rightClicked, 0);
}

TEST_F(WindowProcTest, MouseMoveAndWheelRecordTheirValues) {
  // A pointer left of the window has a negative x. It must come back signed: -3 read as an
  // unsigned 16-bit half would be 65533.
  WindowProc(in, {WM_MOUSEMOVE, 0, MakeLParam(-3, 400)});
  EXPECT_EQ(in.shell.lastMouseX, -3);
  EXPECT_EQ(in.shell.lastMouseY, 400);
  WindowProc(in, {WM_MOUSEWHEEL, MakeWheelWParam(-120), 0});
  // The wheel distance goes into the same field as the pointer's x, and a character code does too
  // in the next test; lastMessage tells which one it holds.
  EXPECT_EQ(in.shell.lastMouseX, -120);
  EXPECT_EQ(in.shell.lastMessage, WM_MOUSEWHEEL);
}

TEST_F(WindowProcTest, CharactersClickStopSkipOrStartIt) {
  in.text.skipMode = 1;
  // Unlike a mouse click, a space typed during skip mode does both: it stops the mode and also
  // counts as a left click.
  WindowProc(in, {WM_CHAR, ' ', 0});
  EXPECT_EQ(in.text.skipMode, 0);
  EXPECT_EQ(in.shell.leftClicked, 1);
  in.shell.leftClicked = 0;
  WindowProc(in, {WM_CHAR, '\r', 0});
  EXPECT_EQ(in.shell.leftClicked, 1);
  in.shell.leftClicked = 0;
  WindowProc(in, {WM_CHAR, 'x', 0});
  EXPECT_EQ(in.shell.leftClicked, 0);
  EXPECT_EQ(in.shell.lastMouseX, 'x');
  // 'n' posts the skip command, which the next pump runs.
  WindowProc(in, {WM_CHAR, 'n', 0});
  EXPECT_EQ(in.text.skipMode, 0);
  PumpAll();
  EXPECT_EQ(in.text.skipMode, 1);
}

TEST_F(WindowProcTest, CloseAnsweredNoKeepsRunningAndRestartsTheTimer) {
  Replay("0 answer no\n");
  platform.SetTimer(1, 100);
  WindowProc(in, {WM_CLOSE, 0, 0});
  EXPECT_EQ(in.shell.quitRequested, 0);
  ASSERT_EQ(platform.ShownBoxes().size(), 1u);
  EXPECT_EQ(platform.ShownBoxes()[0].kind, MessageBoxKind::YesNo);
  // One whole interval after the question, a tick has to be waiting; a timer left stopped by the
  // box would yield none.
  platform.Sleep(100);
  Message m;
  EXPECT_TRUE(platform.PeekMessage(m, true, WM_TIMER));
}

TEST_F(WindowProcTest, CloseAnsweredYesEndsTheRunWithStatusZero) {
  Replay("0 answer yes\n0 menu 40001\n");
  in.text.autoMode = 1;
  // A confirmed close leaves the pump by throwing ProgramExit, so FAIL is reached only when the
  // queue runs empty without it. The state checked after the catch was set before the throw.
  try {
    PumpAll();
    FAIL() << "the close was not confirmed";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(in.shell.quitRequested, 1);
  EXPECT_EQ(in.text.autoMode, 0);
}

TEST_F(WindowProcTest, ResetAsksAndSetsTheRequestOnYes) {
  Replay("0 answer no\n");
  RunMenuCommand(in, kMenuReset);
  EXPECT_EQ(in.shell.resetRequested, 0);
  // The second question gets its answer from a new replay; the first one held only the no.
  Replay("0 answer yes\n");
  RunMenuCommand(in, kMenuReset);
  EXPECT_EQ(in.shell.resetRequested, 1);
}

// The confirmations and the version box, text and caption byte for byte.
TEST_F(WindowProcTest, BoxesShowTheirTextsAndCaptions) {
  // In C++20 a u8 literal is made of char8_t and does not convert to std::string; reading it
  // through a const char pointer is allowed and keeps the bytes.
  auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
  struct Case {
    Message message;
    std::string text, caption;
    MessageBoxKind kind;
  } cases[] = {
      {{WM_CLOSE, 0, 0}, utf8(u8"終了しますか？"), utf8(u8"終了確認"), MessageBoxKind::YesNo},
      {Command(kMenuReset), utf8(u8"リセットしますか？"), utf8(u8"リセット確認"), MessageBoxKind::YesNo},
      {Command(kMenuVersion), "Qandor Version 2.24\nQandor for Linux", utf8(u8"バージョン情報"),
       MessageBoxKind::Ok},
  };
  for (const Case& c : cases) {
    // Answering no keeps the loop going: a yes to WM_CLOSE would throw ProgramExit out of the
    // first case.
    Replay("0 answer no\n");
    // The list of boxes grows over the cases, so each one is checked against the count before its
    // own call.
    size_t shown = platform.ShownBoxes().size();
    WindowProc(in, c.message);
    ASSERT_EQ(platform.ShownBoxes().size(), shown + 1) << c.caption;
    const HeadlessPlatform::ShownBox& box = platform.ShownBoxes().back();
    EXPECT_EQ(box.textUtf8, c.text);
    EXPECT_EQ(box.captionUtf8, c.caption);
    EXPECT_EQ(box.kind, c.kind) << c.caption;
  }
}

TEST_F(WindowProcTest, AltEnterTogglesFullScreenThroughTheAccelerator) {
  Replay("0 key alt down\n0 key enter down\n0 key enter up\n0 key alt up\n");
  PumpAll();
  EXPECT_EQ(in.shell.fullScreen, 1);
  EXPECT_TRUE(platform.FullScreen());
  // These events are stamped 10 to match the Sleep(10) below, after which the second Alt+Enter
  // undoes the first.
  Replay("10 key alt down\n10 key enter down\n");
  platform.Sleep(10);
  PumpAll();
  EXPECT_EQ(in.shell.fullScreen, 0);
  EXPECT_FALSE(platform.FullScreen());
}

TEST_F(WindowProcTest, FullScreenMenuBarFollowsThePointer) {
  RunMenuCommand(in, kMenuFullScreen);
  PumpAll();  // the posted move to (0, 1) shows the bar
  EXPECT_EQ(in.shell.menuHidden, 0);
  WindowProc(in, {WM_MOUSEMOVE, 0, MakeLParam(5, 200)});
  EXPECT_EQ(in.shell.menuHidden, 1);
  // Once the menu is deleted, moving back near the top edge no longer brings the bar back.
  in.shell.deleteMenu = 1;
  WindowProc(in, {WM_MOUSEMOVE, 0, MakeLParam(5, 2)});
  EXPECT_EQ(in.shell.menuHidden, 1);
}

TEST_F(WindowProcTest, SettingMenuCommands) {
  struct Case {
    int id;
    int* field;
    int value;
  } cases[] = {
      {kMenuClickPage, &in.text.pageAtATime, 1},
      {kMenuClickDefault, &in.text.pageAtATime, 0},
      {kMenuTextSlow, &in.text.menuTextSpeedChoice, 0},
      {kMenuTextFast, &in.text.menuTextSpeedChoice, 2},
      {kMenuTextMiddle, &in.text.menuTextSpeedChoice, 1},
      {kMenuWaveOff, &in.sound.soundOn, 0},
      {kMenuWaveOn, &in.sound.soundOn, 1},
      {kMenuAuto, &in.text.autoMode, 1},
      {kMenuKidokuOff, &in.text.kidokuMode, 0},
      {kMenuKidokuOn, &in.text.kidokuMode, 1},
      {kMenuSkip, &in.text.skipMode, 1},
  };
  // The cases share one interpreter, so a command has to overwrite what an earlier one left in the
  // same field: the text speed goes 0, 2, 1.
  for (const Case& c : cases) {
    WindowProc(in, Command(c.id));
    EXPECT_EQ(*c.field, c.value) << c.id;
  }
  // While autoClickOn is set the page command has no effect; in the table above the same command
  // gave 1.
  in.text.pageAtATime = 0;
  in.text.autoClickOn = 1;
  WindowProc(in, Command(kMenuClickPage));
  EXPECT_EQ(in.text.pageAtATime, 0);
}

TEST_F(WindowProcTest, VersionBoxOrDebugVariableEntry) {
  RunMenuCommand(in, kMenuVersion);
  ASSERT_EQ(platform.ShownBoxes().size(), 1u);
  EXPECT_EQ(platform.ShownBoxes()[0].textUtf8, "Qandor Version 2.24\nQandor for Linux");
  // In debug mode the same menu command reads two typed numbers instead of showing the box: first
  // the variable's index, then its new value, so 250 and -7 set variable 250 to -7.
  in.shell.debugMode = 1;
  Replay("0 type 250\n0 type -7\n");
  RunMenuCommand(in, kMenuVersion);
  EXPECT_EQ(in.vars.numbers[250], -7);
  Replay("0 type 9999\n0 type 1\n");
  RunMenuCommand(in, kMenuVersion);  // no such variable: nothing changes
  EXPECT_EQ(platform.ShownBoxes().size(), 1u);
}

TEST_F(WindowProcTest, MessageBoxPausedStopsTheTimerWhileOpen) {
  platform.SetTimer(1, 100);
  platform.Sleep(100);
  // Drops the tick that the first 100 ms produced; otherwise the peek after the box would find it.
  platform.RemoveMessages(WM_TIMER);
  ShowMessageBoxPaused(in, "text", "caption", MessageBoxKind::Ok, MessageBoxIcon::None);
  // The next tick comes a full interval after the box: none at 99 ms, one at 100.
  platform.Sleep(99);
  Message m;
  EXPECT_FALSE(platform.PeekMessage(m, false, WM_TIMER));
  platform.Sleep(1);
  EXPECT_TRUE(platform.PeekMessage(m, false, WM_TIMER));
}

TEST_F(WindowProcTest, QnDoEventsReportsQuit) {
  EXPECT_EQ(QnDoEvents(in), 0);
  in.shell.quitRequested = 1;
  EXPECT_EQ(QnDoEvents(in), 1);
}

}  // namespace
}  // namespace qandor
