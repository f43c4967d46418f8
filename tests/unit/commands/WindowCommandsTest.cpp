// Window commands: caption, movemousecursor, minimizewindow, define flags, mousecursor.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Paths.h"
#include "script/Dispatch.h"
#include "script/ErrorReport.h"
#include "script/Readers.h"

namespace qandor {
namespace {

// Commands are run one at a time through Dispatch, without the main loop, on a headless platform.
// The tests compare the interpreter's shell fields with what actually reached the platform, since
// the two can differ. Each Run replaces the script text, but shell state lasts through the test,
// and ErrorOf turns a fatal error into one "title|message" string.
struct WindowCommandsTest : ::testing::Test {
  // Runs one command line of script text.
  void Run(const std::string& line) {
    in.script.text = line + "\n";
    in.script.position = 0;
    std::string name;
    // Reading the name moves the script position past it, so the command finds its arguments next.
    ReadName(in, name);
    Dispatch(in, name, 0);
  }
  std::string ErrorOf(const std::string& line) {
    try {
      Run(line);
    } catch (const FatalError& error) {
      return error.title + "|" + error.message;
    }
    return "no error";
  }
  // Must stay declared before `in`, which is built on it and has to be destroyed first.
  HeadlessPlatform platform;
  WiredInterpreter in{platform};
};

TEST_F(WindowCommandsTest, CaptionSetsTheTitleAsUtf8) {
  Run("caption \"テスト\"");
  EXPECT_EQ(in.shell.captionText, "テスト");  // Shift-JIS inside
  EXPECT_EQ(platform.Title(), reinterpret_cast<const char*>(u8"テスト"));
}

TEST_F(WindowCommandsTest, MoveMouseCursorMovesThePointer) {
  Run("movemousecursor 100+20, 30*2");
  EXPECT_EQ(platform.GetPointer().x, 120);
  EXPECT_EQ(platform.GetPointer().y, 60);
  Message m;
  // Moving the pointer also queues a mouse move, as a real movement would.
  ASSERT_TRUE(platform.PeekMessage(m, true));
  EXPECT_EQ(m.id, WM_MOUSEMOVE);
}

TEST_F(WindowCommandsTest, MinimizeLeavesFullScreenButKeepsTheFlag) {
  // The flag and the platform's mode are separate, so both are set to start from a consistent full
  // screen.
  in.shell.fullScreen = 1;
  platform.SetFullScreen(true);
  Run("minimizewindow");
  EXPECT_EQ(platform.MinimizeCount(), 1);
  EXPECT_FALSE(platform.FullScreen());
  EXPECT_EQ(in.shell.fullScreen, 1);
}

TEST_F(WindowCommandsTest, DefineBlockFlags) {
  Run("usewheel");
  Run("useescspc");
  EXPECT_EQ(in.shell.useWheel, 1);
  EXPECT_EQ(in.shell.useEscSpc, 1);
}

TEST_F(WindowCommandsTest, MouseCursorTakesOffOrAnExistingFile) {
  // mkdtemp overwrites the X's in place, so this has to be a writable array.
  char folder[] = "/tmp/qandor-cursor-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  std::string cwd(4096, '\0');
  ASSERT_TRUE(::getcwd(cwd.data(), cwd.size()));
  ASSERT_EQ(::chdir(folder), 0);
  ASSERT_TRUE(WriteFileAtomically("Hand.cur", "x"));

  // The file is found regardless of case, yet the name is kept as the script spelled it.
  Run("mousecursor \"hand.CUR\"");
  EXPECT_EQ(in.shell.customCursorFile, "hand.CUR");
  Run("mousecursor OFF");
  EXPECT_EQ(in.shell.customCursorFile, "");
  EXPECT_EQ(ErrorOf("mousecursor \"missing.cur\""), "エラー|カーソルファイルが見つかりません。");
  EXPECT_EQ(ErrorOf("mousecursor on"), "エラー|mousecursorのパラメータは、offかファイル名です。");

  ::unlink("Hand.cur");
  // The working directory belongs to the whole process, so it is restored for the tests that
  // follow.
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  ::rmdir(folder);
}

}  // namespace
}  // namespace qandor
