// Control-flow commands: conditions, for loops, traps, waits and timers, game, definereset and end.
#include <gtest/gtest.h>

#include <string>

#include "CommandFixture.h"
#include "app/MainLoop.h"
#include "commands/Loops.h"

namespace qandor::test {
namespace {

// One case checks one variable, so a script whose counter and result both matter appears twice in
// a table.
struct NumberCase {
  const char* script;
  int variable;
  int32_t expected;
};

class FlowTest : public CommandTest {
 protected:
  // Runs the scripts one after another on fresh variables and an empty call stack, so values or
  // loop frames left by one case cannot reach the next. Nothing else is reset here: the virtual
  // clock is left alone, and the stopwatch cases therefore begin with resettimer.
  void ExpectNumbers(const NumberCase* begin, const NumberCase* end) {
    for (const NumberCase* c = begin; c != end; ++c) {
      in.vars = VariableState();
      in.script.callDepth = 0;
      Run(c->script);
      EXPECT_EQ(exitStatus, 0) << c->script;
      EXPECT_EQ(Num(c->variable), c->expected) << c->script;
    }
  }
  void ExpectError(const std::string& script, const std::string& title, const std::string& message) {
    FatalError error = RunError(script);
    EXPECT_EQ(error.title, title) << script;
    EXPECT_EQ(error.message, message) << script;
  }
};

// ---- if / notif -------------------------------------------------------------

TEST_F(FlowTest, ConditionsRunOrSkipTheRestOfTheLine) {
  const NumberCase cases[] = {
      {"mov %1,1:if %1==1 mov %0,1", 0, 1},
      {"if %1==1 mov %0,1:mov %0,2", 0, 0},   // a false if skips every statement after it
      {"if %1==1 mov %0,1\nmov %2,4", 2, 4},  // ... but not the next line
      {"if %1==0 && %2==0 mov %0,5", 0, 5},
      {"mov %2,1:if %1==0 && %2==0 mov %0,5", 0, 0},
      {"if %1==0 & %2==0 mov %0,3", 0, 3},  // a single '&' joins too
      {"if %1==0 && %2==0 && %3==0 mov %0,6", 0, 6},
      {"notif %1==1 && %2==1 mov %0,7", 0, 7},  // holds when neither holds
      {"mov %1,1:notif %1==1 && %2==1 mov %0,7", 0, 0},
      {"mov %2,1:notif %1==1 && %2==1 mov %0,7", 0, 0},
      {"mov $0,\"abc\":if $0 == \"abc\" mov %0,1", 0, 1},
      {"if %1==1 goto *no\nmov %0,8\nend\n*no\nmov %0,9", 0, 8},
  };
  ExpectNumbers(std::begin(cases), std::end(cases));
}

// ---- for / next / break -------------------------------------------------------

TEST_F(FlowTest, CountedLoops) {
  // The counter passes the limit before the loop ends: 1 to 3 runs for 1, 2 and 3 and leaves %1 at
  // 4, and 3 to 1 with step -1 leaves it at 0. A loop whose start is already past the limit leaves
  // the counter at its start value, 5.
  const NumberCase cases[] = {
      {"for %1=1 to 3\nadd %0,1\nnext", 0, 3},
      {"for %1=1 to 3\nadd %0,1\nnext", 1, 4},
      {"for %1=5 to 1\nadd %0,1\nnext", 0, 0},  // the body never runs
      {"for %1=5 to 1\nadd %0,1\nnext", 1, 5},
      {"for %1=3 to 1 step -1\nadd %0,1\nnext", 0, 3},
      {"for %1=3 to 1 step -1\nadd %0,1\nnext", 1, 0},
      {"for %1=1 to 10 step 3\nadd %0,%1\nnext", 0, 1 + 4 + 7 + 10},
      {"for %1 = 1 to 2 STEP 1 : add %0,1 : next", 0, 2},
      {"mov %5,2:for %1=%5*2 to %5*3\nadd %0,1\nnext", 0, 3},
      {"for %1=1 to 3\nfor %2=1 to 2\nadd %0,1\nnext\nnext", 0, 6},
      {"for %1=1 to 1:mov %0,1:next:mov %0,2", 0, 2},
  };
  ExpectNumbers(std::begin(cases), std::end(cases));
}

// A step that would carry the counter past the 32-bit range ends the loop;
// the counter keeps the last value the body saw.
TEST_F(FlowTest, LoopsEndAtTheEdgeOfTheNumberRange) {
  const char* const upTo = "for %1=2147483645 to 2147483647\nadd %0,1\nnext";
  const char* const byFive = "for %1=2147483640 to 2147483647 step 5\nadd %0,1\nnext";
  // The lowest integer is built in two steps, -2147483647 and then dec, and the limit is taken
  // from %5.
  const char* const downTo = "mov %5,-2147483647:dec %5\nfor %1=-2147483646 to %5 step -1\nadd %0,1\nnext";
  const char* const hugeStep = "for %1=0 to 2147483647 step 2147483647\nadd %0,1\nnext";
  // byFive runs for 2147483640 and 2147483645; the next value, 2147483650, does not fit in 32
  // bits, so %1 stays at 2147483645. A wrapped sum would turn negative and keep the loop running.
  const NumberCase cases[] = {
      {upTo, 0, 3},   {upTo, 1, INT32_MAX},   {byFive, 0, 2},   {byFive, 1, 2147483645},
      {downTo, 0, 3}, {downTo, 1, INT32_MIN}, {hugeStep, 0, 2}, {hugeStep, 1, INT32_MAX},
  };
  ExpectNumbers(std::begin(cases), std::end(cases));
}

TEST_F(FlowTest, BreakLeavesTheLoop) {
  Run("for %1=1 to 10\nif %1==3 break\nnext\nmov %0,%1");
  EXPECT_EQ(Num(0), 3);
  // A depth of 0 shows that break removed the frame of the loop as well as jumping out of it.
  EXPECT_EQ(in.script.callDepth, 0);

  in.vars = VariableState();
  Run("for %1=1 to 10\nif %1==2 break *out\nnext\nmov %0,99\nend\n*out\nmov %0,%1");
  EXPECT_EQ(Num(0), 2);
  EXPECT_EQ(in.script.callDepth, 0);

  // On one line, a false if skips the `next` too: the loop body never ends,
  // and the script runs into the label behind it.
  in.vars = VariableState();
  Run("for %1=1 to 10\nif %1==3 break:next\nmov %0,1");
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(Num(1), 1);
  // One loop frame takes four stack entries, and this one is still open.
  EXPECT_EQ(in.script.callDepth, 4);
}

TEST_F(FlowTest, SkippingFindsTheFirstNextOfAnyStatement) {
  // The first two rows share a script: %2 shows that execution resumes behind `next`, %0 that the
  // skipped mov before it did not run. In the third row %0 would be 5 if `nexty` ended the skip.
  const NumberCase cases[] = {
      {"for %1=2 to 1\nmov %0,1:next\nmov %2,1", 2, 1},
      {"for %1=2 to 1\nmov %0,1:next\nmov %2,1", 0, 0},
      {"for %1=2 to 1\nmov %3,1:nexty\nmov %0,5\nnext\nmov %2,1", 0, 0},  // `nexty` is no `next`
      {"for %1=2 to 1\n\x82\xa0\x82\xa2:next\nmov %2,1", 2, 1},           // text, then ':next'
      {"for %1=2 to 1\n  NEXT  \nmov %2,1", 2, 1},
  };
  ExpectNumbers(std::begin(cases), std::end(cases));
}

TEST_F(FlowTest, ASkippedLoopResumesBehindTheInnerNext) {
  // Skipping does not count nested loops. The outer loop stops at the first `next`, which belongs
  // to the inner one; mov runs, and the last `next` then finds no loop frame.
  ExpectError("for %1=5 to 1\nfor %2=1 to 2\nnext\nmov %0,1\nnext", "スタックエラー",
              "next文とfor文が正しく対応していません。");
  EXPECT_EQ(Num(0), 1);
}

TEST_F(FlowTest, SkippingToTheEndOfTheScriptStops) {
  // The word at the end of these 26 bytes does not begin a statement, so it is no match and the
  // position stops exactly at the length of the text.
  in.script.text = std::string("for-less text with no next", 26);
  in.script.position = 0;
  SkipToNext(in);
  EXPECT_EQ(in.script.position, 26);
}

TEST_F(FlowTest, TwoHundredFiftyNestedLoopsFitTheStack) {
  std::string nested, nexts;
  for (int i = 0; i < 250; ++i) {
    nested += "for %" + std::to_string(i + 1) + "=1 to 1\n";
    nexts += "next\n";
  }
  Run(nested + "mov %0,1\n" + nexts);
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(in.script.callDepth, 0);

  // With four entries per frame, 250 loops hold 1000 entries; the 251st `for` would need 1004 and
  // is refused with an error.
  ExpectError(nested + "for %300=1 to 1\n" + nexts + "next", "スタックエラー",
              "for文のせいでスタックが溢れました。");
}

TEST_F(FlowTest, LoopErrors) {
  const std::string forSyntax = "for文の書式が違います。for %変数番号=数字 to 数字 (step 数字)です。";
  // `too` and `steps` begin with the right keyword, so a comparison of the prefix alone would
  // accept them.
  const char* badFor[] = {
      "for %0 1 to 2\nnext", "for 0=1 to 2\nnext",        "for %0=1 too 2\nnext",
      "for %0=1 2\nnext",    "for %0=1 to 2 stp 1\nnext", "for %0=1 to 2 steps 1\nnext",
  };
  for (const char* script : badFor) ExpectError(script, "構文エラー", forSyntax);

  ExpectError("next", "スタックエラー", "next文とfor文が正しく対応していません。");
  // The top of the stack is a gosub frame here, and `next` must not take it for a loop. In the
  // following script a loop lies below that frame, still out of reach of a `next` inside the
  // subroutine.
  ExpectError("gosub *s\nend\n*s\nnext", "スタックエラー", "next文とfor文が正しく対応していません。");
  ExpectError("for %1=1 to 2\ngosub *s\nend\n*s\nnext", "スタックエラー",
              "next文とfor文が正しく対応していません。");
  ExpectError("break", "スタックエラー", "break文とfor文が正しく対応していません。");
  ExpectError("for %1=1 to 2\ngosub *s\nend\n*s\nbreak", "スタックエラー",
              "break文とfor文が正しく対応していません。");
}

TEST_F(FlowTest, DamagedLoopFrameEndsInAnError) {
  // As a damaged save could restore it: the body position is the lowest integer.
  in.script.callStack[0] = 0;
  in.script.callStack[1] = 10;
  in.script.callStack[2] = 1;
  in.script.callStack[3] = INT32_MIN;
  in.script.callDepth = 4;
  FatalError error = RunError("next");
  // A jump to a position outside the text must end as a reported end of file, not as a read before
  // the buffer.
  EXPECT_EQ(error.message, "ファイルの終端に達しました。");
}

// ---- traps ----------------------------------------------------------------------

// A busy loop of statements (each yield takes 1 ms of virtual time) after the
// trap command; *t marks where the trap jumps.
std::string TrapScript(const std::string& setUp) {
  // %0 tells the outcome: 2 means the trap jumped, 1 that the loop ran out. %9 tells when, as a
  // round costs one statement. The `end` before *t keeps a script whose trap did not fire from
  // falling into the label.
  return setUp + "\nfor %9=1 to 300\nnext\nmov %0,1\nend\n*t\nmov %0,2";
}

TEST_F(FlowTest, ClickTrapJumpsOnce) {
  platform.statementMs = 1;
  platform.ClickAt(100);
  Run(TrapScript("trap *t"));
  EXPECT_EQ(Num(0), 2);
  EXPECT_LT(Num(9), 300);
  EXPECT_TRUE(in.script.traps.label.empty());  // fired: the trap is gone
}

TEST_F(FlowTest, ClickBeforeTheTrapCommandDoesNotFire) {
  platform.statementMs = 1;
  // These messages are already waiting when the script starts, so they are older than the trap and
  // must not set it off.
  platform.queue.push_back({WM_LBUTTONUP, 0, 0});
  platform.queue.push_back({WM_CHAR, 'a', 0});
  Run(TrapScript("trap *t"));
  EXPECT_EQ(Num(0), 1);
}

TEST_F(FlowTest, ClickThatEndedAnEarlierWaitDoesNotFire) {
  platform.statementMs = 1;
  platform.ClickAt(50);
  Run(TrapScript("delay 1000\nlr_trap *t"));
  EXPECT_EQ(Num(0), 1);
  // The trap of the first run did not fire, so it is removed by hand before the second half, which
  // begins with a right-click flag left over from earlier.
  in.script.traps = TrapState();
  in.shell.rightClicked = 1;
  Run(TrapScript("lr_trap *t"));
  EXPECT_EQ(Num(0), 1);
}

TEST_F(FlowTest, StoppedTrapRecordsTheClickUntilResume) {
  platform.statementMs = 1;
  platform.ClickAt(50);
  Run("trap *t\ntrap stop\nfor %9=1 to 300\nnext\nmov %1,1\ntrap resume\nmov %0,1\nend\n*t\nmov %0,2");
  EXPECT_EQ(Num(1), 1);  // the click did nothing while stopped
  EXPECT_EQ(Num(0), 2);  // resume jumped
}

TEST_F(FlowTest, TrapOffAndResumeWithoutALabel) {
  platform.statementMs = 1;
  platform.ClickAt(50);
  Run(TrapScript("trap *t\ntrap off"));
  EXPECT_EQ(Num(0), 1);
  // Stopped, clicked, switched off: resume only clears the state.
  in.vars = VariableState();
  // Click times are absolute and the clock runs on between scripts, so a second run schedules from
  // platform.now.
  platform.ClickAt(platform.now + 50);
  Run("trap *t\ntrap stop\nfor %9=1 to 300\nnext\ntrap off\ntrap resume\nmov %0,1\nend\n*t\nmov %0,2");
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(in.script.traps.state, 0);
}

TEST_F(FlowTest, SkipModeFiresOnlyTrapsWithTheSkipTrigger) {
  in.text.skipMode = 1;
  // These runs build on one another and cannot be reordered: the triggers outlive a script, so
  // trap2 sets the skip trigger, lr_trap2 adds the right-click trigger, and the later commands are
  // judged by what remains.
  Run(TrapScript("trap *t"));
  EXPECT_EQ(Num(0), 1);
  Run(TrapScript("trap2 *t"));
  EXPECT_EQ(Num(0), 2);
  Run(TrapScript("lr_trap2 *t"));
  EXPECT_EQ(Num(0), 2);
  EXPECT_EQ(in.script.traps.rightClickTrigger, 1);
  // lr_trap sets its trigger and keeps the skip trigger of the last command.
  Run(TrapScript("lr_trap *t"));
  EXPECT_EQ(Num(0), 2);
  // Only trap clears the triggers.
  Run(TrapScript("trap *t"));
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(in.script.traps.rightClickTrigger, 0);
}

TEST_F(FlowTest, RightClickFiresOnlyWithTheRightClickTrigger) {
  platform.statementMs = 1;
  platform.At(50, {WM_RBUTTONUP, 0, MakeLParam(10, 10)});
  Run(TrapScript("trap *t\nwait 100"));
  EXPECT_EQ(Num(0), 1);
  platform.At(platform.now + 50, {WM_RBUTTONUP, 0, MakeLParam(10, 10)});
  Run(TrapScript("lr_trap *t\nwait 100"));
  EXPECT_EQ(Num(0), 2);
  EXPECT_EQ(in.shell.rightClicked, 0);  // firing clears both click flags
}

TEST_F(FlowTest, TimerTrapFiresAtItsDeadline) {
  platform.statementMs = 1;
  Run(TrapScript("timertrap *t,50"));
  EXPECT_EQ(Num(0), 2);
  // Each round of the loop is one statement (its body is `next` alone; the
  // line end before it is no statement of its own).
  EXPECT_GE(Num(9), 45);
  EXPECT_LE(Num(9), 55);
}

TEST_F(FlowTest, TimerTrapWithoutTimeLeftFiresAtOnce) {
  platform.statementMs = 1;
  // The last value is the lowest integer. Added to the clock with 32-bit wraparound it could give
  // a deadline about 2147483648 ms ahead, and the loop would end before the trap fired.
  for (const char* ms : {"0", "-5", "-2147483647-1"}) {
    in.vars = VariableState();
    Run(TrapScript(std::string("timertrap *t,") + ms));
    EXPECT_EQ(Num(0), 2) << ms;
    EXPECT_LE(Num(9), 2) << ms;
  }
}

TEST_F(FlowTest, ClickTrapReplacesTheTimerTrap) {
  platform.statementMs = 1;
  // The script has no *u label and still runs to its end: setting a trap does not fail on an
  // unknown label. %0 = 1 shows that the 50 ms deadline went with the replaced trap.
  Run(TrapScript("timertrap *t,50\ntrap *u"));
  EXPECT_EQ(Num(0), 1);
}

TEST_F(FlowTest, TimerTrapStopResumeAndOff) {
  platform.statementMs = 1;
  // The 20 ms deadline passes during the 100 rounds while the trap is stopped; %1 = 1 shows that
  // nothing jumped, and resume then fires before mov %0,1.
  Run("timertrap *t,20\ntimertrap stop\nfor %9=1 to 100\nnext\nmov %1,1\ntimertrap resume\n"
      "mov %0,1\nend\n*t\nmov %0,2");
  EXPECT_EQ(Num(1), 1);
  EXPECT_EQ(Num(0), 2);
  Run(TrapScript("timertrap *t,20\ntimertrap off"));
  EXPECT_EQ(Num(0), 1);
}

TEST_F(FlowTest, TrapWordErrors) {
  const std::string trapMessage =
      "trap命令のパラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。";
  const std::string timerMessage =
      "timertrap命令の第一パラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。";
  // Prefixes and extensions of the words must be refused, as must a quoted label. *t exists in
  // these scripts, so the error cannot come from a missing label.
  for (const char* word : {"", "on", "of", "offf", "stopp", "res", "1", "\"*t\""}) {
    ExpectError(std::string("trap ") + word + "\n*t", "エラー", trapMessage);
    ExpectError(std::string("lr_trap2 ") + word + "\n*t", "エラー", trapMessage);
    ExpectError(std::string("timertrap ") + word + "\n*t", "エラー", timerMessage);
  }
  ExpectError("timertrap *t 50\n*t", "構文エラー", "コンマが必要なところにコンマが有りません。");
  // Words are read as names, so their letter case does not matter.
  Run("trap *t\nTRAP OFF\nmov %0,1\nend\n*t");
  EXPECT_EQ(Num(0), 1);
}

// ---- waits and the stopwatch ----------------------------------------------------

TEST_F(FlowTest, WaitsTakeTheirTime) {
  // waittimer takes a point on the stopwatch, not a length: after wait 100, waittimer 300 adds 200
  // ms. Zero and negative waits add nothing.
  const NumberCase cases[] = {
      {"resettimer\nwait 250\ngettimer %0", 0, 250},
      {"resettimer\ndelay 250\ngettimer %0", 0, 250},
      {"resettimer\nwait 0\nwait -5\ngettimer %0", 0, 0},
      {"resettimer\nwait 100\nwaittimer 300\ngettimer %0", 0, 300},
      {"resettimer\nwait 200\nwaittimer 100\ngettimer %0", 0, 200},  // target passed: at once
      {"resettimer\nwait 10\nwaittimer -5\ngettimer %0", 0, 10},
      {"resettimer\nwaittimer -2147483647-1\ngettimer %0", 0, 0},  // before the base: at once
  };
  ExpectNumbers(std::begin(cases), std::end(cases));
}

TEST_F(FlowTest, GetTimerCountsFromStartWithoutResetTimer) {
  platform.now = 5000;
  Run("gettimer %0");
  EXPECT_EQ(Num(0), 5000);
  // intlimit holds %1 to 0..100, so the clock's 5000 is stored as 100.
  Run("intlimit 1,0,100\ngettimer %1");
  EXPECT_EQ(Num(1), 100);  // the store is limited
  ExpectError("gettimer $0", "構文エラー", "gettimerの引数は数字変数です。");
}

TEST_F(FlowTest, SkipModeEndsOnlyClickableWaits) {
  in.text.skipMode = 1;
  Run("resettimer\ndelay 1000\ngettimer %0\nwait 300\ngettimer %1");
  EXPECT_LE(Num(0), 1);
  EXPECT_EQ(Num(1) - Num(0), 300);
}

TEST_F(FlowTest, ClickEndsDelayButNotWait) {
  platform.ClickAt(100);
  Run("resettimer\ndelay 1000\ngettimer %0");
  EXPECT_GE(Num(0), 100);
  // A little slack is allowed, since the wait may notice the click slightly after it arrives.
  EXPECT_LE(Num(0), 102);
  platform.ClickAt(platform.now + 100);
  Run("resettimer\nwait 1000\ngettimer %0");
  EXPECT_EQ(Num(0), 1000);
}

TEST_F(FlowTest, ClickBeforeTheWaitDoesNotEndIt) {
  platform.queue.push_back({WM_LBUTTONUP, 0, 0});
  Run("resettimer\ndelay 400\ngettimer %0");
  EXPECT_EQ(Num(0), 400);
}

TEST_F(FlowTest, SkipKeyEndsDelayOnlyInTheForeground) {
  platform.keysDown = {VK_CONTROL};
  platform.At(100, {WM_TIMER, 1, 0});  // the key is looked at when a message comes
  Run("resettimer\ndelay 1000\ngettimer %0");
  EXPECT_GE(Num(0), 100);
  EXPECT_LE(Num(0), 102);

  platform.foreground = false;
  // The same kind of message wakes the wait as before; with the window in the background the held
  // key must not count.
  platform.At(platform.now + 100, {WM_TIMER, 1, 0});
  Run("resettimer\ndelay 1000\ngettimer %0");
  EXPECT_EQ(Num(0), 1000);

  // With ctrlalt the skip key is Ctrl and Alt together.
  platform.foreground = true;
  in.script.ctrlAlt = 1;
  platform.At(platform.now + 100, {WM_TIMER, 1, 0});
  Run("resettimer\ndelay 1000\ngettimer %0");
  EXPECT_EQ(Num(0), 1000);
  platform.keysDown = {VK_CONTROL, VK_MENU};
  platform.At(platform.now + 100, {WM_TIMER, 1, 0});
  Run("resettimer\ndelay 1000\ngettimer %0");
  EXPECT_LE(Num(0), 102);
}

// ---- game, definereset, end -----------------------------------------------------

TEST_F(FlowTest, GameEndsTheDefinePass) {
  in.text.configuredFontFace = "ＭＳ ゴシック";
  in.text.defaultFontFace = "menu choice of an earlier cycle";
  Load("*define\nmov %0,1\ngame\nmov %0,2\n*start\nend");
  RunMainLoop(in, 1);
  EXPECT_EQ(in.script.gameReached, 1);
  // 1, not 2: the statements behind `game` do not run in this pass.
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(in.text.fontFace, "ＭＳ ゴシック");
  EXPECT_EQ(in.text.defaultFontFace, "ＭＳ ゴシック");
}

TEST_F(FlowTest, GameKeepsTheFaceOfDefaultFont) {
  in.text.configuredFontFace = "IPAGothic";  // as `defaultfont "IPAGothic"` leaves it
  Load("*define\ngame\n*start\nend");
  RunMainLoop(in, 1);
  EXPECT_EQ(in.text.fontFace, "IPAGothic");
  EXPECT_EQ(in.text.defaultFontFace, "IPAGothic");
  EXPECT_EQ(in.text.configuredFontFace, "IPAGothic");
}

TEST_F(FlowTest, DefineResetReturnsFromTheLoop) {
  Load("*start\ndefinereset\nmov %0,1\nend");
  JumpToLabel(in, "start");
  RunMainLoop(in, 0);
  EXPECT_EQ(in.shell.defineResetFlag, 1);
  // 0 shows that the loop returned before the statement after definereset.
  EXPECT_EQ(Num(0), 0);
}

TEST_F(FlowTest, EndEndsTheProgramNormally) {
  Run("mov %0,1\nend\nmov %0,2");
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(Num(0), 1);
}

}  // namespace
}  // namespace qandor::test
