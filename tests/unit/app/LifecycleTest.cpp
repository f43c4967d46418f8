// The return to the title state, which keeps the global variables.
#include <gtest/gtest.h>

#include "app/Lifecycle.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "game/TitleReset.h"
#include "platform/HeadlessPlatform.h"
#include "script/Labels.h"

namespace qandor {
namespace {

TEST(ResetToStartTest, ReturnsToTheTitleStateKeepingGlobals) {
  HeadlessPlatform platform;
  WiredInterpreter in(platform);
  in.script.text = "*define\ngame\n*start\nend\n*other\n";
  CollectLabels(in);
  // The run stands in *other, behind *start, so the position checked below can only come from the
  // reset.
  in.script.position = static_cast<int32_t>(in.script.text.find("*other"));
  in.script.callDepth = 3;
  in.script.traps.label = "x";
  in.script.traps.timerLabel = "y";
  in.script.traps.timerTrapActive = 1;
  // 0 and 199 are the ends of the local numbers, which the reset clears; 200 is the first global
  // one, which it keeps.
  in.vars.numbers[0] = 1;
  in.vars.numbers[199] = 2;
  in.vars.numbers[200] = 3;
  in.vars.strings[5] = "local";
  in.vars.strings[4095] = "global";
  in.text.skipMode = in.text.autoMode = in.text.autoClickOn = 1;
  in.text.window.column = in.text.window.row = 4;
  in.text.defaultFontFace = "face";
  in.persist.saveOn = 0;
  in.shell.restartRequested = 1;
  CreateScreenSurfaces(in.graphics, 8, 4);
  ImageObject& display = in.graphics.displaySurface;
  // Grey in each byte, so that the zeros checked at the end prove the picture was cleared.
  display.FillImage(0, 0, display.dib.width, display.dib.height, 0x555555);

  ResetToStart(in);

  // "*start" and its newline are 7 characters, so the run goes on at the line "end", after the
  // label line.
  EXPECT_EQ(in.script.position, static_cast<int32_t>(in.script.text.find("*start") + 7));
  EXPECT_EQ(in.script.callDepth, 0);
  EXPECT_TRUE(in.script.traps.label.empty());
  EXPECT_TRUE(in.script.traps.timerLabel.empty());
  EXPECT_EQ(in.vars.numbers[0], 0);
  EXPECT_EQ(in.vars.numbers[199], 0);
  EXPECT_EQ(in.vars.numbers[200], 3);
  EXPECT_EQ(in.vars.strings[5], "");
  EXPECT_EQ(in.vars.strings[4095], "global");
  EXPECT_EQ(in.text.skipMode + in.text.autoMode + in.text.autoClickOn, 0);
  EXPECT_EQ(in.text.window.column + in.text.window.row, 0);
  // The test sets only defaultFontFace, so this value must have been copied from there by the
  // reset.
  EXPECT_EQ(in.text.fontFace, "face");
  EXPECT_EQ(in.persist.saveOn, 1);
  EXPECT_EQ(in.shell.restartRequested, 0);
  PixelView view = DisplayView(in.graphics);
  ASSERT_NE(view.bits, nullptr);
  // Going by stride rather than width also covers any padding bytes at the row ends.
  for (int i = 0; i < view.stride * view.height; ++i) ASSERT_EQ(view.bits[i], 0) << i;
  EXPECT_EQ(platform.PresentCount(), 1);
}

}  // namespace
}  // namespace qandor
