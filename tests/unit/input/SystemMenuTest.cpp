// What the right click opens in each mode, and the menu commands.
#include <gtest/gtest.h>

#include "../commands/CommandFixture.h"
#include "core/GraphicsState.h"
#include "input/SystemMenu.h"
#include "text/TextWindow.h"

namespace qandor::test {
namespace {

// Checks the commands that configure the right-click menu and what OpenSystemMenu does with the
// result. Scripts run through the fixture write the items, colours, sounds and right-click mode
// into in.persist.systemMenu, which the tests then read or change directly. Where a right click
// leads to a script routine, the script's call depth shows whether the routine was entered and
// whether it returned.
class SystemMenuTest : public CommandTest {
 protected:
  SystemMenuTest() {
    in.shell.screenWidth = 320;
    in.shell.screenHeight = 240;
    CreateScreenSurfaces(in.graphics, 320, 240);
    ResetText(in);
    in.text.window.textSpeed = 0;
  }
  SystemMenuState& menu() { return in.persist.systemMenu; }
};

TEST_F(SystemMenuTest, TheMenuCommandsSetItemsLookAndSounds) {
  Run("rmenu \"セーブ\",save,\"回想\",lookback,\"消す\",windowerase\n"
      "menusetwindow 20,22,2,6,1,1,#404040\nmenuselectcolor #ff0000,#00ff00,#0000ff\n"
      "menuselectvoice \"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"");
  ASSERT_EQ(menu().items.size(), 3u);
  EXPECT_EQ(menu().items[0].label, "セーブ");
  EXPECT_EQ(menu().items[1].action, kActionLookback);
  EXPECT_EQ(menu().items[2].action, kActionWindowErase);
  EXPECT_EQ(menu().rightClickMode, kRightClickMenu);
  // The pitch is the character size plus the spacing: 20 + 2 across and 22 + 6 = 28 down.
  EXPECT_EQ(menu().menuPitchX, 22);
  EXPECT_EQ(menu().menuPitchY, 28);
  EXPECT_EQ(menu().menuWindowColour, 0x404040);
  EXPECT_EQ(menu().menuColours[2], 0x0000ff);
  EXPECT_EQ(menu().menuVoices[6], "7");
  Run("roff");
  EXPECT_EQ(menu().rightClickMode, kRightClickOff);
  // rmode 0 clears a separate flag, so the chosen mode survives while the right click is disabled.
  Run("rlookback\nrmode 0");
  EXPECT_EQ(menu().rightClickMode, kRightClickLookback);
  EXPECT_EQ(in.persist.rightClickEnabled, 0);
}

TEST_F(SystemMenuTest, WrongParametersAreErrors) {
  EXPECT_EQ(RunError("rmenu \"a\",quit").message, "rmenu命令へのパラメータが間違っています。");
  EXPECT_EQ(RunError("systemcall nothing").message, "systemcall命令へのパラメータが間違っています。");
  // The second colour lacks its # sign.
  EXPECT_EQ(RunError("menuselectcolor #ffffff,aaaaaa,#555599").message,
            "menuselectcolorのパラメータが違います。");
  std::string many = "rmenu \"a\",save";
  // Together with the first item this makes 21, more than the command accepts.
  for (int i = 0; i < 20; ++i) many += ",\"a\",save";
  EXPECT_EQ(RunError(many).title, "エラー");
}

TEST_F(SystemMenuTest, ARightClickRoutineFromAClickWaitShowsTheWaitAgainAtItsReturn) {
  // The right click interrupts the wait and the left click, much later, ends the wait shown again;
  // without it the script would not get to mov %2,1.
  platform.At(20, {WM_RBUTTONUP, 0, MakeLParam(5, 5)});
  platform.At(200, {WM_LBUTTONUP, 0, MakeLParam(5, 5)});
  Run("rgosub *menu\nあ@\nmov %2,1\nend\n*menu\nmov %1,1\nreturn");
  EXPECT_EQ(Num(1), 1);  // the routine ran
  EXPECT_EQ(Num(2), 1);  // and the story went on after the wait shown again
  EXPECT_EQ(in.script.callDepth, 0);
  EXPECT_EQ(in.script.textSubroutineActive, 0);
}

TEST_F(SystemMenuTest, OffOrDisabledTheRightClickDoesNothing) {
  // The goto jumps over the routine, so its return does not run without a caller.
  Run("rgosub *menu\nroff\ngoto *go\n*menu\nreturn\n*go");
  OpenSystemMenu(in, kOpenRightClickMenu);
  EXPECT_EQ(in.script.callDepth, 0);
  // The mode is set back to the routine so that only the cleared enable flag can stop the click;
  // the next step likewise leaves only the open menu.
  menu().rightClickMode = kRightClickRoutine;
  in.persist.rightClickEnabled = 0;
  OpenSystemMenu(in, kOpenRightClickMenu);
  EXPECT_EQ(in.script.callDepth, 0);
  in.persist.rightClickEnabled = 1;
  menu().inSystemMenu = 1;  // a menu is open already
  OpenSystemMenu(in, kOpenRightClickMenu);
  EXPECT_EQ(in.script.callDepth, 0);
}

}  // namespace
}  // namespace qandor::test
