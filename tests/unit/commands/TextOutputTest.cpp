// The text statement: cell positions, markup, text links, ruby, waits and textgosub.
#include <gtest/gtest.h>

#include "../script/ScriptFixture.h"
#include "app/MainLoop.h"
#include "commands/TextOutput.h"
#include "core/GraphicsState.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

// TextPosition is checked as plain arithmetic on a bare TextWindow, while ShowText is given one
// line of markup at a time and judged by the state it leaves. ShowText moves the column and row,
// and records text in the lookback page buffer; a finished line adds a line break there and goes
// to column 0 of the next row. Waits inside a line are passed by a mode, or handed to a script
// label that must return before the rest of the line appears.
struct PositionCase {
  int vertical, rubyOn, column, row;
  int x, y;
};

TEST(TextPositionTest, PlacesCellsAcrossOrDownWithRoomForRuby) {
  // A default window starts at 8,16 with a pitch of 26 by 28. In vertical text the column counts
  // cells downwards and the row counts lines leftwards from the rightmost, number 22: column 4,
  // row 1 gives x = 8 + 21 * 26 = 554 and y = 16 + 4 * 28 = 128.
  const PositionCase cases[] = {
      {0, 0, 0, 0, 8, 16},
      {0, 0, 3, 2, 8 + 3 * 26, 16 + 2 * 28},
      {0, 1, 3, 2, 86, 74},  // 2 pixels more between the lines
      {1, 0, 0, 0, 8 + 22 * 26, 16},
      {1, 0, 4, 1, 8 + 21 * 26, 16 + 4 * 28},
      {1, 1, 4, 1, 8 + 21 * 26, 16 + 4 * 28},  // pitch and cell are equally wide
  };
  for (const PositionCase& c : cases) {
    TextWindow w;
    w.vertical = c.vertical, w.rubyOn = c.rubyOn, w.column = c.column, w.row = c.row;
    const Point p = TextPosition(w);
    EXPECT_EQ(p.x, c.x) << c.vertical << c.rubyOn << c.column << c.row;
    EXPECT_EQ(p.y, c.y) << c.vertical << c.rubyOn << c.column << c.row;
  }
  TextWindow ruby;
  // The room for ruby is added once, not once per line: a pitch of 40 adds 14 at row 1, and the
  // table's pitch of 28 adds 2 at row 2, both being the pitch less 26.
  ruby.rubyOn = 1, ruby.row = 1, ruby.pitchY = 40;
  EXPECT_EQ(TextPosition(ruby).y, 16 + 40 + 14);
  EXPECT_EQ(TextPositionWithoutRuby(ruby).y, 16 + 40);
}

class ShowTextTest : public test::ScriptTest {
 protected:
  ShowTextTest() {
    in.shell.screenWidth = 320;
    in.shell.screenHeight = 240;
    CreateScreenSurfaces(in.graphics, 320, 240);
    // The label tg gives the textgosub test a place to jump to.
    Load("*start\nend\n*tg\nend\n");
    ResetText(in);
    in.text.window.textSpeed = 0;
    // A wait that is never answered ends the test instead of hanging.
    platform.sleepLimit = 100000;
  }
  TextWindow& window() { return in.text.window; }
};

TEST_F(ShowTextTest, ColourMarkupStaysUntilChanged) {
  window().colourTable[7] = 0x102030;
  ShowText(in, "#ff8000あ");
  EXPECT_EQ(window().textColour.red, 0xff);
  EXPECT_EQ(window().textColour.green, 0x80);
  EXPECT_EQ(window().textColour.blue, 0x00);
  // &7 looks up colour table entry 7, so 0x102030 splits into red 0x10 and blue 0x30. 256 is one
  // past the last entry.
  ShowText(in, "&7い");
  EXPECT_EQ(window().textColour.red, 0x10);
  EXPECT_EQ(window().textColour.blue, 0x30);
  EXPECT_EQ(ExpectFatal([&] { ShowText(in, "&256う"); }).message, "&の色番号は0-255です");
}

TEST_F(ShowTextTest, TextLinksRecordWhereTheyStandAndEnd) {
  // The digits after < are the link number and > closes the link. あ fills cell 0, so the link
  // starts at 8 + 26 = 34 and ends after two more cells, at 8 + 78 = 86.
  ShowText(in, "あ<12いう>え");
  ASSERT_EQ(window().links.size(), 1u);
  const TextLink& link = window().links[0];
  EXPECT_EQ(link.linkNumber, 12);
  EXPECT_EQ(link.linkLeft, 8 + 26);
  EXPECT_EQ(link.linkTop, 16);
  EXPECT_EQ(link.linkRight, 8 + 3 * 26);
}

TEST_F(ShowTextTest, RubyIsDrawnButOnlyTheBaseTextIsRecorded) {
  // The part before the slash in the brackets is the base text, the part after it the ruby. This
  // slash does not end the segment as a trailing one does.
  ShowText(in, "山の(麓/ふもと)に");
  EXPECT_EQ(in.text.lookback.pageBuffer, "山の麓に\n");
  EXPECT_EQ(window().row, 1);
}

TEST_F(ShowTextTest, BlanksVanishAndALoneLastByteIsNotDrawn) {
  // Text is walked two bytes at a time once blanks are skipped: あ fills one cell and "ab" the
  // next, which leaves c without a partner.
  ShowText(in, "あ \tab c");
  EXPECT_EQ(in.text.lookback.pageBuffer, "あab");
  EXPECT_EQ(window().column, 2);
  EXPECT_EQ(window().row, 0);  // the walk ended at the lone byte: no line end
}

TEST_F(ShowTextTest, SlashEndsTheSegmentWithoutALineEnd) {
  ShowText(in, "あい/");
  EXPECT_EQ(window().column, 2);
  // The second call goes on from column 2, so both segments form one recorded line with a single
  // line break.
  ShowText(in, "う");
  EXPECT_EQ(in.text.lookback.pageBuffer, "あいう\n");
  EXPECT_EQ(ExpectFatal([&] { ShowText(in, "え/お"); }).message,
            "表示文中の、/の次は改行文字でなければなりません。");
}

TEST_F(ShowTextTest, SpeedMarkup) {
  ShowText(in, "!s35あ");
  EXPECT_EQ(window().textSpeed, 35);
  ShowText(in, "!sdい");
  // Without speeds from a menu, !sd yields -1; once menuHasTextSpeed is set, it takes the menu
  // speed, here entry 0.
  EXPECT_EQ(window().textSpeed, -1);
  in.text.menuHasTextSpeed = 1;
  window().menuTextSpeeds[0] = 55;
  ShowText(in, "!sdう");
  EXPECT_EQ(window().textSpeed, 55);
  ShowText(in, "!s%1え");  // no digits: 0
  EXPECT_EQ(window().textSpeed, 0);
}

TEST_F(ShowTextTest, TextModeZeroForbidsTextAndPassesWaits) {
  in.graphics.screen.textWindow.textMode = 0;
  // Both waits must pass at once, as no click is ever queued. Only real text is refused in this
  // mode.
  ShowText(in, "@\\");
  EXPECT_EQ(ExpectFatal([&] { ShowText(in, "あ"); }).message,
            "textmodeが非表示設定なのに文字を書こうとしました。");
}

TEST_F(ShowTextTest, AFarOffPositionIsOutsideTheWindowWithoutOverflowing) {
  // The product is about 4 * 10^18, which does not fit in 32 bits; a wrapped result could land
  // inside the window and hide the error.
  window().column = 2000000000;
  window().pitchX = 2000000000;
  EXPECT_EQ(ExpectFatal([&] { ShowText(in, "あ"); }).message, "文字がウィンドウからはみ出ました");
  window().column = 0;
  // The vertical case subtracts the row, so a hugely negative row is pushed far to the right. The
  // current and the pending direction are set alike.
  window().vertical = window().verticalPending = 1;
  window().row = -2000000000;
  EXPECT_EQ(ExpectFatal([&] { ShowText(in, "あ"); }).message, "文字がウィンドウからはみ出ました");
}

TEST_F(ShowTextTest, OnePageAtATimePassesClickWaits) {
  in.text.pageAtATime = 1;
  ShowText(in, "あ@い@う");
  EXPECT_EQ(in.text.lookback.pageBuffer, "あいう\n");
}

TEST_F(ShowTextTest, TextgosubCallsTheLabelAtAWait) {
  in.script.textGosubMode = 1;
  window().textgosubLabel = "tg";
  in.script.position = 0;
  // ShowText comes back at the @ with the call already made: the depth is 1 and the script stands
  // just past the label's line, hence the + 4 for "*tg\n".
  ShowText(in, "あ@い");
  EXPECT_EQ(in.script.textSubroutineActive, 1);
  EXPECT_EQ(in.script.textSubroutineWaitKind, 0);
  EXPECT_EQ(in.script.callDepth, 1);
  EXPECT_EQ(in.persist.saveOn, 0);
  EXPECT_EQ(in.script.position, static_cast<int32_t>(in.script.text.find("*tg\n") + 4));
  EXPECT_EQ(in.text.lookback.pageBuffer, "あ");  // the rest waits for the subroutine
}

// An automatic page wait of `clickstr` in the middle of a line: the text
// subroutine's texec clears the page, and its return goes on with the rest of
// the line on the new page.
TEST_F(ShowTextTest, TextgosubAtAClickStrPageWaitResumesTheLine) {
  Load("*start\nend\n*tg\ntexec:return\n");
  in.script.textGosubMode = 1;
  window().textgosubLabel = "tg";
  window().clickStr = "。";
  window().clickStrLines = window().rows;  // every automatic wait is a page wait
  in.script.position = 0;
  ShowText(in, "あ。いう");
  EXPECT_EQ(in.script.textSubroutineWaitKind, 1);
  // The main loop has to run for texec and return to execute. The rest of the line is then shown,
  // and the script's end command leaves through ProgramExit.
  EXPECT_THROW(RunMainLoop(in, 0), ProgramExit);
  EXPECT_EQ(in.text.lookback.pageBuffer, "いう\n");
  EXPECT_EQ(window().row, 1);
  EXPECT_EQ(window().column, 0);
}

TEST_F(ShowTextTest, TheGlyphsGoIntoTheLayersAndAPageWaitEmptiesThem) {
  // Any non-zero coverage byte means a glyph was drawn; the same count after the page wait must be
  // 0.
  ShowText(in, "あ");
  const GlyphLayers& layers = in.text.glyphLayers;
  int covered = 0;
  for (uint8_t c : layers.coverage) covered += c != 0;
  EXPECT_GT(covered, 0);
  in.text.skipMode = 1;  // passes the page wait
  ShowText(in, "い\\");
  covered = 0;
  for (uint8_t c : layers.coverage) covered += c != 0;
  EXPECT_EQ(covered, 0);
  EXPECT_EQ(window().column + window().row, 0);
  ASSERT_EQ(in.text.lookback.pages.size(), 1u);
  // The page is stored at the wait, before い's line has ended, so only the first line carries a
  // break.
  EXPECT_EQ(in.text.lookback.pages[0], "あ\nい");
}

}  // namespace
}  // namespace qandor
