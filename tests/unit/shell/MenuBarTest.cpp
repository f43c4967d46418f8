// The menu bar as the window shows it (the headless platform keeps what it
// was handed): the standard menu, its marks after each command, the menus
// that resetmenu/insertmenu build, and what `game` does to them.
#include <gtest/gtest.h>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "platform/Encoding.h"
#include "platform/HeadlessPlatform.h"
#include "script/Dispatch.h"
#include "script/ErrorReport.h"
#include "script/Readers.h"
#include "shell/MenuBar.h"
#include "shell/MenuCommands.h"
#include "shell/WindowProc.h"

namespace qandor {
namespace {

// Script texts are Shift_JIS while the platform is handed UTF-8, so expected labels are converted
// before they are compared.
std::string U8(const char* sjis) { return SjisToUtf8(sjis); }

// The tests drive the menu from two sides: Run feeds script commands to the dispatcher without the
// main loop, and RunMenuCommand acts as a player's choice. Results are read from the bar the
// platform holds or, for a custom menu still being built, from in.shell.menu. The interpreter
// lives for the whole test, so settings and menus carry over from one Run to the next.
struct MenuBarTest : ::testing::Test {
  // Replaces the script text and starts again at position 0, so a call made after a failed one
  // does not resume inside the old text. The added LF ends the last command.
  void Run(const std::string& lines) {
    in.script.text = lines + "\n";
    in.script.position = 0;
    // The comma operator skips blanks before each bounds check, so blanks at the end of the text
    // finish the loop instead of yielding an empty name.
    while (SkipBlanks(in), static_cast<size_t>(in.script.position) < in.script.text.size()) {
      if (CurrentByte(in) == '\n') {
        ++in.script.position;
        continue;
      }
      std::string name;
      ReadName(in, name);
      Dispatch(in, name, 1);
    }
  }
  // Gives the error as "title|message" in UTF-8. Commands before the failing one keep their
  // effect, which the keyword test relies on.
  std::string ErrorOf(const std::string& lines) {
    try {
      Run(lines);
    } catch (const FatalError& error) {
      return SjisToUtf8(error.title) + "|" + SjisToUtf8(error.message);
    }
    return "no error";
  }
  // Runs the commands that were posted (the check marks of a custom menu).
  void HandlePosted() {
    Message m;
    while (platform.PeekMessage(m, true, WM_COMMAND)) RunMenuCommand(in, static_cast<int>(m.wParam));
  }
  const MenuBarEntries& Bar() { return platform.MenuBar(); }
  std::vector<std::string> TopTexts() {
    std::vector<std::string> texts;
    for (const MenuEntry& e : Bar()) texts.push_back(e.text);
    return texts;
  }
  bool Checked(int id) {
    // A missing item fails the test here and returns false without touching the null pointer.
    // Otherwise a check for an unmarked item would pass when the item does not exist.
    const MenuEntry* item = FindMenuItem(Bar(), id);
    EXPECT_NE(item, nullptr) << "no item " << id;
    return item && item->checked;
  }
  // The platform is declared before the interpreter because the interpreter is built on it and
  // must be destroyed first.
  HeadlessPlatform platform;
  WiredInterpreter in{platform};
};

TEST_F(MenuBarTest, TheStandardMenuHasEveryEntryWithItsFirstMarks) {
  InstallStandardMenu(in);
  EXPECT_EQ(TopTexts(), (std::vector<std::string>{U8("画面"), U8("フォント"), U8("表示形式"), U8("文字速度"),
                                                  U8("ボリューム"), U8("選択肢まで進む"), U8("オートモード"),
                                                  "CD-DA", U8("バージョン情報"), U8("終了")}));
  for (int id : {kMenuWindow, kMenuDefaultFont, kMenuClickDefault, kMenuTextMiddle, kMenuWaveOn, kMenuCdOn})
    EXPECT_TRUE(Checked(id)) << id;
  for (int id : {kMenuFullScreen, kMenuClickPage, kMenuTextSlow, kMenuTextFast, kMenuWaveOff, kMenuCdOff})
    EXPECT_FALSE(Checked(id)) << id;
  // Index 7 is the "CD-DA" entry of the list above. It holds the drive item and a nested popup
  // with on and off.
  const MenuEntry& cd = Bar()[7];
  ASSERT_EQ(cd.items.size(), 2u);
  EXPECT_EQ(cd.items[0].id, kMenuCdDrive);
  EXPECT_EQ(cd.items[1].text, U8("CD-DA再生"));
  EXPECT_EQ(cd.items[1].items.size(), 2u);
  EXPECT_EQ(FindMenuItem(Bar(), kMenuKidokuOn), nullptr);  // only in a custom menu
  EXPECT_EQ(FindMenuItem(Bar(), kMenuReset), nullptr);
}

TEST_F(MenuBarTest, TheFontListStandsAboveDefaultAndChoosingAFaceMovesTheMark) {
  InstallStandardMenu(in);
  const std::vector<MenuEntry>& fonts = Bar()[1].items;
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(fonts.back().id, kMenuDefaultFont);
  // A machine without usable faces has just the default item, and there is nothing to choose.
  if (fonts.size() == 1) GTEST_SKIP() << "no fixed-pitch face installed";
  // The id of a face item is its index in fontNames, so command 0 below chooses the first face.
  EXPECT_EQ(fonts[0].id, 0);
  EXPECT_EQ(fonts[0].text, SjisToUtf8(in.shell.fontNames[0]));
  // Windows uses a leading @ for the vertical variant of a face; the list leaves those out.
  for (const MenuEntry& face : fonts) EXPECT_NE(face.text[0], '@');
  RunMenuCommand(in, 0);
  EXPECT_EQ(in.text.defaultFontFace, in.shell.fontNames[0]);
  EXPECT_TRUE(Checked(0));
  EXPECT_FALSE(Checked(kMenuDefaultFont));
  EXPECT_EQ(in.shell.checkedFontItem, 0);
  RunMenuCommand(in, 900);  // no face has this id: nothing changes
  EXPECT_EQ(in.text.defaultFontFace, in.shell.fontNames[0]);
  RunMenuCommand(in, kMenuDefaultFont);
  EXPECT_EQ(in.text.defaultFontFace, in.text.configuredFontFace);
  EXPECT_FALSE(Checked(0));
}

TEST_F(MenuBarTest, RadioMarksFollowEveryCommand) {
  InstallStandardMenu(in);
  struct Case {
    int command;
    int checked;
    std::vector<int> unchecked;
  };
  // The cases run on one menu without a reset, so their order matters. Each choice is made by a
  // command that has to move the mark, and the last speed and sound commands leave the values 2
  // and 1 checked after the loop.
  const Case cases[] = {
      {kMenuFullScreen, kMenuFullScreen, {kMenuWindow}},
      {kMenuWindow, kMenuWindow, {kMenuFullScreen}},
      {kMenuClickPage, kMenuClickPage, {kMenuClickDefault}},
      {kMenuClickDefault, kMenuClickDefault, {kMenuClickPage}},
      {kMenuTextSlow, kMenuTextSlow, {kMenuTextMiddle, kMenuTextFast}},
      {kMenuTextFast, kMenuTextFast, {kMenuTextSlow, kMenuTextMiddle}},
      {kMenuWaveOff, kMenuWaveOff, {kMenuWaveOn}},
      {kMenuWaveOn, kMenuWaveOn, {kMenuWaveOff}},
      {kMenuCdOff, kMenuCdOff, {kMenuCdOn}},
      {kMenuCdOn, kMenuCdOn, {kMenuCdOff}},
  };
  for (const Case& c : cases) {
    RunMenuCommand(in, c.command);
    EXPECT_TRUE(Checked(c.checked)) << c.command;
    for (int id : c.unchecked) EXPECT_FALSE(Checked(id)) << c.command << " -> " << id;
  }
  EXPECT_EQ(in.text.menuTextSpeedChoice, 2);
  EXPECT_EQ(in.sound.soundOn, 1);
  // One page at a time is refused while auto click is on, mark included.
  in.text.autoClickOn = 1;
  RunMenuCommand(in, kMenuClickPage);
  EXPECT_TRUE(Checked(kMenuClickDefault));
  EXPECT_EQ(in.text.pageAtATime, 0);
}

TEST_F(MenuBarTest, ACustomMenuIsWrittenBackwards) {
  InstallStandardMenu(in);
  // An entry is inserted in front of those already there, so B ends up before A. The trailing 1
  // puts C and D one level down, inside the first entry B, again with the later one first: B holds
  // D, C. Keywords are accepted in either case.
  Run("resetmenu\ninsertmenu \"A\",END\ninsertmenu \"B\",sub\ninsertmenu \"C\",FULL,1\n"
      "insertmenu \"D\",window,1");
  EXPECT_TRUE(Bar().empty());  // not shown before `game`
  ASSERT_EQ(in.shell.menu.size(), 2u);
  EXPECT_EQ(in.shell.menu[0].text, "B");
  EXPECT_TRUE(in.shell.menu[0].popup);
  ASSERT_EQ(in.shell.menu[0].items.size(), 2u);
  EXPECT_EQ(in.shell.menu[0].items[0].text, "D");
  EXPECT_EQ(in.shell.menu[0].items[0].id, kMenuWindow);
  EXPECT_EQ(in.shell.menu[0].items[1].id, kMenuFullScreen);
  EXPECT_EQ(in.shell.menu[1].text, "A");
  EXPECT_EQ(in.shell.menu[1].id, kMenuEnd);
}

TEST_F(MenuBarTest, KeywordsAndTheirErrors) {
  // The order of these checks matters: the first needs a menu that was not reset, and the second
  // resets it once before failing. That one reset is what lets the later insertions work.
  EXPECT_EQ(ErrorOf("insertmenu \"A\",END"),
            U8("エラー|resetmenuを使わないとメニューをカスタムできません。"));
  EXPECT_EQ(ErrorOf("resetmenu\nresetmenu"), U8("エラー|resetmenuは一度だけしか使えません。"));
  EXPECT_EQ(ErrorOf("insertmenu \"A\",nosuchthing"), U8("エラー|メニューカスタマイズ指定が間違っています。"));
  EXPECT_EQ(ErrorOf("insertmenu \"A\" END"), U8("構文エラー|コンマが必要なところにコンマが有りません。"));
  Run("insertmenu \"x\",kidokuon\ninsertmenu \"y\",KidokuOff\ninsertmenu \"z\",reset");
  // The failed insertions added nothing, so these three entries are the whole menu, last one
  // first.
  EXPECT_EQ(in.shell.menu[0].id, kMenuReset);
  EXPECT_EQ(in.shell.menu[1].id, kMenuKidokuOff);
  EXPECT_EQ(in.shell.menu[2].id, kMenuKidokuOn);
  EXPECT_EQ(in.text.menuHasTextSpeed, 0);
  Run("insertmenu \"speed\",textspeed");
  EXPECT_EQ(in.shell.menu[0].id, kMenuTextSpeedDialog);
  EXPECT_EQ(in.text.menuHasTextSpeed, 1);
  // A level through an entry without a popup inserts nothing.
  Run("insertmenu \"lost\",end,2");
  // The three entries and "speed" make four. "lost" would have to go down through "speed", which
  // is not a popup.
  EXPECT_EQ(in.shell.menu.size(), 4u);
}

TEST_F(MenuBarTest, AFontEntryListsTheFacesAboveACheckedDefault) {
  Run("resetmenu\ninsertmenu \"fonts\",font");
  ASSERT_EQ(in.shell.menu.size(), 1u);
  const MenuEntry& popup = in.shell.menu[0];
  EXPECT_EQ(popup.id, kMenuPopupId);
  ASSERT_FALSE(popup.items.empty());
  EXPECT_EQ(popup.items.back().id, kMenuDefaultFont);
  EXPECT_TRUE(popup.items.back().checked);
  // One item for each face plus the default. This also holds when no face is installed, leaving
  // the default alone.
  EXPECT_EQ(popup.items.size(), in.shell.fontNames.size() + 1);
}

TEST_F(MenuBarTest, GameTrimsTheStandardMenuWithoutAutomode) {
  InstallStandardMenu(in);
  SetUpMenuAtGame(in);
  EXPECT_EQ(FindMenuItem(Bar(), kMenuAuto), nullptr);
  EXPECT_EQ(FindMenuItem(Bar(), kMenuVolumeDialog), nullptr);
  // The standard menu has ten top entries. Only auto mode leaves the top row; the volume item goes
  // from inside its popup, so the count drops by one and not two.
  EXPECT_EQ(Bar().size(), 9u);
}

TEST_F(MenuBarTest, GameKeepsAutoModeAndTheVolumeItemWithAutomode) {
  InstallStandardMenu(in);
  in.text.click.autoModeAllowed = 1;
  SetUpMenuAtGame(in);
  EXPECT_NE(FindMenuItem(Bar(), kMenuAuto), nullptr);
  EXPECT_NE(FindMenuItem(Bar(), kMenuVolumeDialog), nullptr);
}

TEST_F(MenuBarTest, GameAttachesACustomMenuWithTheCurrentSettingsMarked) {
  InstallStandardMenu(in);
  Run("resetmenu\ninsertmenu \"Auto\",auto\ninsertmenu \"Fast\",textfast\n"
      "insertmenu \"Slow\",textslow\ninsertmenu \"Off\",waveoff\ninsertmenu \"On\",waveon\ndeletemenu");
  // The settings change after the entries were inserted, so the marks must come from the state at
  // SetUpMenuAtGame and not from insertion time.
  in.sound.soundOn = 0;
  in.text.menuTextSpeedChoice = 2;
  SetUpMenuAtGame(in);
  // The marks are set by commands that were posted, so they are right only after the queue has
  // been worked off.
  HandlePosted();
  // Attached even with deletemenu, never trimmed, marks as the settings.
  ASSERT_EQ(Bar().size(), 5u);
  EXPECT_NE(FindMenuItem(Bar(), kMenuAuto), nullptr);
  EXPECT_TRUE(Checked(kMenuWaveOff));
  EXPECT_FALSE(Checked(kMenuWaveOn));
  EXPECT_TRUE(Checked(kMenuTextFast));
  EXPECT_FALSE(Checked(kMenuTextSlow));
  EXPECT_EQ(in.shell.checkedFontItem, kMenuDefaultFont);
}

TEST_F(MenuBarTest, DeletemenuLeavesNoBarAndFullScreenNeverShowsIt) {
  InstallStandardMenu(in);
  Run("deletemenu");
  SetUpMenuAtGame(in);
  EXPECT_TRUE(Bar().empty());
  RunMenuCommand(in, kMenuFullScreen);
  EXPECT_EQ(in.shell.menuHidden, 1);
  RunMenuCommand(in, kMenuWindow);
  EXPECT_EQ(in.shell.menuHidden, 1);  // window mode does not attach it either
}

TEST_F(MenuBarTest, KillmenuRemovesATopEntryAndIgnoresMissingOnes) {
  InstallStandardMenu(in);
  // Entry 0 is the screen popup, so the font popup moves to the front. Positions 40 and -1 are
  // ignored without an error, which leaves 10 - 1 = 9 entries.
  Run("killmenu 0\nkillmenu 40\nkillmenu -1");
  EXPECT_EQ(Bar().size(), 9u);
  EXPECT_EQ(Bar()[0].text, U8("フォント"));
  Run("resetmenu\ninsertmenu \"A\",end\nkillmenu 0");
  SetUpMenuAtGame(in);
  EXPECT_TRUE(Bar().empty());  // a custom menu without items: no bar at all
}

TEST_F(MenuBarTest, VersionstrIsWhatTheVersionItemShows) {
  Run("versionstr \"My Game 1.0\",\"by me\"");
  RunMenuCommand(in, kMenuVersion);
  ASSERT_EQ(platform.ShownBoxes().size(), 1u);
  // The two strings are joined by an LF.
  EXPECT_EQ(platform.ShownBoxes()[0].textUtf8, "My Game 1.0\nby me");
  EXPECT_EQ(platform.ShownBoxes()[0].captionUtf8, U8("バージョン情報"));
}

TEST_F(MenuBarTest, MenuTriggersRunTheirCommandBeforeTheScriptGoesOn) {
  InstallStandardMenu(in);
  struct Case {
    const char* command;
    int checked;
  };
  // No posted messages are handled between the command and the check, so each trigger must have
  // run its menu command before Run returns. Full screen is followed by window, which is why
  // fullScreen is 0 after the loop.
  for (const Case& c : {Case{"menu_full", kMenuFullScreen}, Case{"menu_window", kMenuWindow},
                        Case{"menu_click_page", kMenuClickPage}, Case{"menu_click_def", kMenuClickDefault},
                        Case{"menu_cd_off", kMenuCdOff}, Case{"menu_cd_on", kMenuCdOn}}) {
    Run(c.command);
    EXPECT_TRUE(Checked(c.checked)) << c.command;
  }
  EXPECT_EQ(in.shell.fullScreen, 0);
  Run("menu_automode");
  EXPECT_EQ(in.text.autoMode, 1);
  const uint32_t before = platform.Now();
  Run("menu_full");
  EXPECT_GE(platform.Now() - before, 100u);  // 2 x 50 pumps of a millisecond, and sleeps
}

TEST_F(MenuBarTest, InFullScreenTheBarShowsAtTheTopOnly) {
  InstallStandardMenu(in);
  RunMenuCommand(in, kMenuFullScreen);
  EXPECT_FALSE(platform.MenuBarShown());
  // The position is packed as x = 100, y = 5. Only y differs from the move that hides the bar
  // again at 200. This move goes through the queue and the later one straight to WindowProc.
  platform.PostMessage({WM_MOUSEMOVE, 0, MakeLParam(100, 5)});
  Message m;
  while (platform.PeekMessage(m, true)) WindowProc(in, m);
  EXPECT_TRUE(platform.MenuBarShown());
  WindowProc(in, {WM_MOUSEMOVE, 0, MakeLParam(100, 200)});
  EXPECT_FALSE(platform.MenuBarShown());
  // Going back to a window shows the bar without another mouse move, even though the last one had
  // hidden it.
  RunMenuCommand(in, kMenuWindow);
  EXPECT_TRUE(platform.MenuBarShown());
}

}  // namespace
}  // namespace qandor
