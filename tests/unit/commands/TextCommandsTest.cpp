// The commands of the text window and the click waits, run through the main
// loop on a small screen.
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "core/GraphicsState.h"
#include "text/TextWindow.h"

namespace qandor::test {
namespace {

// Each test hands script text to Run, then reads what it left behind in the interpreter `in`: the
// text window, its layer, or numbered variables through Num and Str. Scripts that must fail go
// through RunError, which gives back the error so its message can be compared. The constructor
// readies the surfaces and the text state before the first script. State carries over from one Run
// to the next within a test, and some tests rely on that.
class TextCommandTest : public CommandTest {
 protected:
  TextCommandTest() {
    // The shell and the surfaces each get the size separately, so a change to one has to be made
    // to the other as well.
    in.shell.screenWidth = 320;
    in.shell.screenHeight = 240;
    CreateScreenSurfaces(in.graphics, 320, 240);
    ResetText(in);
  }
  TextWindow& window() { return in.text.window; }
  TextWindowLayer& layer() { return in.graphics.screen.textWindow; }
};

TEST_F(TextCommandTest, SetWindowTakesGridFontPitchAndAColourWindow) {
  // Seeded so that the emptiness check below proves setwindow drops the recorded pages.
  in.text.lookback.pages = {"old page"};
  // In order: position 10,20; grid 12 by 5; font 16 by 18; spacing 2,6; speed 33; bold 0; shadow
  // 1; colour; window rectangle. The pitches are derived: 16 + 2 = 18 across and 18 + 6 = 24 down.
  Run("setwindow 10,20,12,5,16,18,2,6,33,0,1,#336699,4,8,300,200");
  EXPECT_EQ(window().textX, 10);
  EXPECT_EQ(window().textY, 20);
  EXPECT_EQ(window().columns, 12);
  EXPECT_EQ(window().rows, 5);
  EXPECT_EQ(window().pitchX, 18);  // spacing + font width
  EXPECT_EQ(window().pitchY, 24);
  EXPECT_EQ(window().textSpeed, 33);
  EXPECT_EQ(window().bold, 0);
  EXPECT_EQ(layer().shadow, 1);
  EXPECT_EQ(layer().windowColour, 0x336699);
  EXPECT_EQ(layer().windowLeft, 4);
  EXPECT_EQ(layer().windowBottom, 200);
  EXPECT_TRUE(in.text.lookback.pages.empty());
  // Only the column count, -1, is out of range here.
  EXPECT_EQ(RunError("setwindow 0,0,-1,5,16,16,0,0,0,0,0,#000000,0,0,1,1").message,
            "setwindowの縦横文字数指定が間違っています。");
}

TEST_F(TextCommandTest, SettingsCommands) {
  // One script sets everything, so the checks also show that later commands leave earlier settings
  // alone: textSpeed is still 7 although settextspeed then gives a minimum of 10.
  Run("textspeed 7\ndefaultspeed 50,20,5\nsettextspeed 10,90\nsetcolor 3,#a0b0c0\n"
      "linkcolor 300,-4,12\nlocate 4,2\nwindoweffect 10,400\nerasetextwindow 2\n"
      "clickstr \"。\",2\nautomode_time 700\nsetfont \"ＭＳ 明朝\"");
  EXPECT_EQ(window().textSpeed, 7);
  EXPECT_EQ(window().menuTextSpeeds, (std::array<int, 3>{50, 20, 5}));
  EXPECT_EQ(window().textSpeedMin, 10);
  EXPECT_EQ(window().textSpeedMax, 90);
  EXPECT_EQ(window().colourTable[3], 0xa0b0c0);
  // Link colour parts are clamped to 0-255: 300 becomes 255 and -4 becomes 0, while 12 passes
  // unchanged.
  EXPECT_EQ(window().linkColour.red, 255);
  EXPECT_EQ(window().linkColour.green, 0);
  EXPECT_EQ(window().linkColour.blue, 12);
  EXPECT_EQ(window().column, 4);
  EXPECT_EQ(window().row, 2);
  EXPECT_EQ(in.graphics.effects.windowEffectBase, 10);
  EXPECT_EQ(in.graphics.effects.windowEffectDuration, 400);
  // The single argument 2 sets both fields to 1.
  EXPECT_EQ(layer().eraseMode, 1);
  EXPECT_EQ(layer().keepForStanding, 1);
  EXPECT_EQ(window().clickStr, "。");
  EXPECT_EQ(window().clickStrLines, 2);
  EXPECT_EQ(in.text.click.autoModeTime, 700);
  EXPECT_EQ(in.text.defaultFontFace, "ＭＳ 明朝");
}

struct ErrorCase {
  const char* script;
  const char* message;
};

TEST_F(TextCommandTest, ArgumentErrors) {
  // Most rows pass a variable of the wrong kind or a plain number. Where two arguments are
  // checked, a row with a valid first argument shows that the second is tested too. 256 is the
  // first colour number past the table.
  const ErrorCase cases[] = {
      {"setcolor 256,#000000", "setcolorの番号は0-255です"},
      {"setcursor 2,\"x.bmp\",0,0", "カーソルは０（通常）と１（クリック消去用）です。"},
      {"getcursorpos $1,%2", "getcurposの第１，２引数は数字変数です。"},
      {"getcursorpos %1,$2", "getcurposの第１，２引数は数字変数です。"},
      {"getnextline %1,3", "getnextlineの第１，２引数は数字変数です。"},
      {"gettext %1", "gettextの引数は文字変数です。"},
      {"getmousepos %1,$1", "getmouseposの第ニ引数は数字変数です。"},
      {"clickpos $1,%1", "clickposの第一引数は数字変数です。"},
      {"isskip $1", "isskipの引数は数字変数です。"},
      {"ispage 1", "ispageの引数は数字変数です。"},
      {"isfull $0", "isfullの引数は数字変数です。"},
      {"inputstr %1,\"\",10,0", "inputstrの第一引数は文字変数です。"},
      {"input %1,\"\",\"\",10,0", "inputの第一引数は文字変数です。"},
      {"inputnum $1,\"\"", "inputnumの第一引数は数字変数です。"},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(RunError(c.script).message, c.message) << c.script;
}

TEST_F(TextCommandTest, TateyokoAtThePageStartTakesEffectAtOnceElseAtThePageWait) {
  Run("tateyoko 1");
  EXPECT_EQ(window().vertical, 1);
  // The page is still empty, so tateyoko 0 acts at once. あ then puts text on the page, and the
  // last tateyoko is only noted in verticalPending.
  Run("tateyoko 0\nあ/\ntateyoko 1");
  EXPECT_EQ(window().vertical, 0);
  EXPECT_EQ(window().verticalPending, 1);
}

TEST_F(TextCommandTest, QueriesOfThePosition) {
  // The text statement comes after both position queries because it would move the cell. Cell 2,3
  // lies at 8 + 52 = 60 and 16 + 84 = 100; the next line starts at column 0 of row 4, at 8 and
  // 128.
  Run("locate 2,3\ngetcursorpos %1,%2\ngetnextline %3,%4\nあい/\ngettext $1");
  EXPECT_EQ(Num(1), 8 + 2 * 26);
  EXPECT_EQ(Num(2), 16 + 3 * 28);
  EXPECT_EQ(Num(3), 8);
  EXPECT_EQ(Num(4), 16 + 4 * 28);
  EXPECT_EQ(Str(1), "あい");
}

TEST_F(TextCommandTest, TexecAfterAPageWaitClearsThePage) {
  // Stands in for a text subroutine called at a page wait (kind 1). The locate moves off the first
  // cell, so 8,16 afterwards can only come from the page being cleared.
  in.script.textSubroutineActive = 1;
  in.script.textSubroutineWaitKind = 1;
  Run("locate 3,2\ntexec\ngetcursorpos %1,%2");
  EXPECT_EQ(in.script.textSubroutineActive, 0);
  EXPECT_EQ(Num(1), 8);
  EXPECT_EQ(Num(2), 16);
}

TEST_F(TextCommandTest, TexecAfterAMidLineClickWaitKeepsTheLine) {
  in.script.textSubroutineActive = 1;
  in.script.textSubroutineWaitKind = 0;
  // With kind 0 and no line end due after the wait, texec must leave the cell at 3,2, which is
  // 86,72 in pixels.
  window().lineEndsAfterWait = 0;
  Run("locate 3,2\ntexec\ngetcursorpos %1,%2");
  EXPECT_EQ(Num(1), 8 + 3 * 26);
  EXPECT_EQ(Num(2), 16 + 2 * 28);
}

TEST_F(TextCommandTest, ClickEndsOnAClickAndClickposStoresItsPlace) {
  platform.At(300, {WM_LBUTTONUP, 0, MakeLParam(44, 55)});
  platform.At(900, {WM_LBUTTONUP, 0, MakeLParam(7, 9)});
  // The timer readings tell which click ended which wait: between 300 and 900 for click, 900 or
  // later for clickpos. The stored place is therefore 7,9 and not 44,55.
  Run("click\ngettimer %1\nclickpos %2,%3\ngettimer %4");
  EXPECT_GE(Num(1), 300);
  EXPECT_LT(Num(1), 900);
  EXPECT_GE(Num(4), 900);
  EXPECT_EQ(Num(2), 7);
  EXPECT_EQ(Num(3), 9);
}

TEST_F(TextCommandTest, IsskipReportsAutoBeforeSkip) {
  in.text.skipMode = 1;
  in.text.autoMode = 1;
  // With both modes on the answer is 2, for auto. The 0 after skipoff shows that it ends auto mode
  // as well as skip mode.
  Run("isskip %1\nskipoff\nisskip %2");
  EXPECT_EQ(Num(1), 2);
  EXPECT_EQ(Num(2), 0);
}

}  // namespace
}  // namespace qandor::test
