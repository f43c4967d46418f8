// The page history of the lookback, its commands and the ways the viewer
// ends.
#include <gtest/gtest.h>

#include "../commands/CommandFixture.h"
#include "core/GraphicsState.h"
#include "input/LookbackViewer.h"
#include "text/LookbackRecord.h"
#include "text/TextWindow.h"

namespace qandor::test {
namespace {

// Checks how recorded text becomes stored pages and how the viewer reads them back. RecordCell and
// RecordLineFeed fill a page buffer, CommitPage moves it into the page list, and ShowLookback
// walks that list while taking input from a queue of timed messages. The tests share one
// interpreter state, in, which the fixture gives a 320 by 240 screen, reset text and a text speed
// of 0. Input has to be queued before ShowLookback is called, because the call returns only when
// the viewer ends or the program exits.
class LookbackTest : public CommandTest {
 protected:
  LookbackTest() {
    in.shell.screenWidth = 320;
    in.shell.screenHeight = 240;
    CreateScreenSurfaces(in.graphics, 320, 240);
    ResetText(in);
    in.text.window.textSpeed = 0;
  }
  LookbackHistory& history() { return in.text.lookback; }
  void Page(const std::string& text) {
    RecordCell(in, text);
    CommitPage(in);
  }
};

TEST_F(LookbackTest, TheHistoryKeepsTheNewestMaxkaisoupagePages) {
  history().maxkaisoupage = 2;
  // With a limit of 2, the third to fifth commits each push out the oldest page, so 11, 22 and 33
  // are gone and the order stays oldest first.
  for (const char* page : {"11", "22", "33", "44", "55"}) Page(page);
  EXPECT_EQ(history().pages, (std::deque<std::string>{"44", "55"}));
}

TEST_F(LookbackTest, APageIsStoredOnceAndAnEmptyPageNever) {
  Page("ab");
  CommitPage(in);  // already stored
  CommitPage(in);  // nothing recorded since
  // A line feed alone is content, so this commit does store a page, unlike the two before it.
  RecordLineFeed(in);
  CommitPage(in);
  EXPECT_EQ(history().pages, (std::deque<std::string>{"ab", "\n"}));
  EXPECT_EQ(history().pageLength(), 0);
  ClearHistory(in);
  EXPECT_TRUE(history().pages.empty());
  Page("cd");
  EXPECT_EQ(history().pages, (std::deque<std::string>{"cd"}));
}

TEST_F(LookbackTest, PagesReadWhileRecordingIsOffAreNotStored) {
  // The page read between lookbackoff and lookbackon leaves no trace, not even an empty entry; the
  // line feed after the later text is stored with it.
  Run("lookbackoff\nあい\ntextclear\nlookbackon\nう\ntextclear\nmaxkaisoupage 5");
  EXPECT_EQ(history().pages, (std::deque<std::string>{"う\n"}));
  EXPECT_EQ(history().maxkaisoupage, 5);
  Run("lookbackflush");
  EXPECT_TRUE(history().pages.empty());
}

TEST_F(LookbackTest, ARecordedPageKeepsItsFirstBytesAndWholeCells) {
  // The character takes at least two bytes, so this many cells overruns the buffer and the surplus
  // must be dropped.
  for (size_t i = 0; i < kPageBufferSize / 2 + 10; ++i) RecordCell(in, "あ");
  EXPECT_EQ(history().pageBuffer.size(), kPageBufferSize);
  RecordLineFeed(in);
  EXPECT_EQ(history().pageBuffer.size(), kPageBufferSize);
}

TEST_F(LookbackTest, Commands) {
  Run("lookbackcolor #102030\nlookbackvoice \"page.wav\"\nlookbacksp 4,250");
  EXPECT_EQ(history().lookbackColour.red, 0x10);
  EXPECT_EQ(history().lookbackColour.green, 0x20);
  EXPECT_EQ(history().lookbackColour.blue, 0x30);
  EXPECT_EQ(history().lookbackVoice, "page.wav");
  EXPECT_EQ(history().lookbackSprites, 1);
  EXPECT_EQ(history().olderSprite, 4);
  EXPECT_EQ(history().newerSprite, 250);
  EXPECT_EQ(RunError("lookbackcolor 102030").message, "lookbackcolorのパラメータは#rrggbbの色指定です。");
  // 250 was accepted above and 256 is refused.
  EXPECT_EQ(RunError("lookbacksp 1,256").title, "エラー");
}

TEST_F(LookbackTest, WithNothingStoredTheViewerReturnsAtOnce) {
  platform.sleepLimit = 10;
  EXPECT_EQ(ShowLookback(in), 0);
  EXPECT_EQ(in.graphics.screen.textWindow.lookbackActive, 0);
}

TEST_F(LookbackTest, TheViewerEndsOnTheNewestPageByWheelClickOrRightClick) {
  const Message endings[] = {
      {WM_MOUSEWHEEL, MakeWheelWParam(-120), MakeLParam(50, 50)},
      {WM_LBUTTONUP, 0, MakeLParam(50, 50)},  // outside the buttons
      {WM_RBUTTONUP, 0, MakeLParam(50, 50)},
  };
  Page("ab");
  for (const Message& ending : endings) {
    platform.queue.clear();
    // The clock runs on from one ending to the next, so each message is timed relative to now.
    platform.At(platform.now + 50, ending);
    platform.sleepCalls = 0;
    platform.sleepLimit = 10000;
    EXPECT_EQ(ShowLookback(in), 1) << ending.id;
    EXPECT_EQ(in.graphics.screen.textWindow.lookbackActive, 0);
    // The click that closes the viewer must be used up, or the caller would take it as its own.
    EXPECT_EQ(in.shell.leftClicked + in.shell.rightClicked, 0);
  }
}

TEST_F(LookbackTest, OnAnOlderPageTheWheelBackTurnsInsteadOfEnding) {
  Page("ab");
  Page("cd");
  platform.At(10, {WM_MOUSEWHEEL, MakeWheelWParam(120), 0});
  platform.At(20, {WM_MOUSEWHEEL, MakeWheelWParam(-120), 0});
  platform.sleepLimit = 5000;
  // Back on the newest page the viewer waits for the next input.
  EXPECT_THROW(ShowLookback(in), ProgramExit);
  platform.queue.clear();
  // One turn to the older page, one back to the newest, and only the third message, arriving on
  // the newest page, ends the viewer.
  platform.At(platform.now + 10, {WM_MOUSEWHEEL, MakeWheelWParam(120), 0});
  platform.At(platform.now + 20, {WM_MOUSEWHEEL, MakeWheelWParam(-120), 0});
  platform.At(platform.now + 30, {WM_MOUSEWHEEL, MakeWheelWParam(-120), 0});
  platform.sleepCalls = 0;
  EXPECT_EQ(ShowLookback(in), 1);
}

}  // namespace
}  // namespace qandor::test
