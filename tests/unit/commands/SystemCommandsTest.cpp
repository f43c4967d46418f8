// System and file commands: date, time, fileexist, getini, message boxes, shell, winexec.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "../archive/ArchiveFixture.h"
#include "CommandFixture.h"

namespace qandor::test {
namespace {

// Every test runs in a fresh game folder (the current directory).
class SystemCommandTest : public CommandTest {
 protected:
  // mkdtemp fills in the X's in place, so the pattern must be a writable array. The old folder and
  // PATH are remembered because the tests change them for the whole process.
  void SetUp() override {
    char pattern[] = "/tmp/qandor-system-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    previous_ = previous;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    const char* path = std::getenv("PATH");
    path_ = path ? path : "";
  }
  // PATH comes back first: a test may have pointed it at the game folder alone, and the shell
  // finds rm through it. The folder is left before it is deleted.
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    const std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // Creates missing parent folders first. The temporary stream closes at the end of its statement,
  // so the contents are written out before the mode is changed or a program is started.
  static void Write(const std::string& path, const std::string& text, bool executable = false) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      const std::string command = "mkdir -p '" + path.substr(0, slash) + "'";
      ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::ofstream(path, std::ios::binary) << text;
    if (executable) chmod(path.c_str(), 0755);
  }
  // A missing file reads as "", the same as an empty one; Exists tells them apart.
  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  // Waits (real time, at most 5 s) for a file that a started program writes.
  static std::string WaitFor(const std::string& path) {
    // 500 rounds of 10 ms make the 5 s. A trailing newline counts as finished, which fits the
    // one-line outputs awaited in these tests. After the last round the partial text is returned,
    // so the caller's comparison reports it.
    for (int i = 0; i < 500; ++i) {
      std::string text = Read(path);
      if (!text.empty() && text.back() == '\n') return text;
      usleep(10000);
    }
    return Read(path);
  }

  void ExpectError(const std::string& script, const std::string& title, const std::string& message) {
    FatalError error = RunError(script);
    EXPECT_EQ(error.title, title) << script;
    EXPECT_EQ(error.message, message) << script;
  }

  std::string folder_, previous_, path_;
};

TEST_F(SystemCommandTest, VersionIsLimitedAndTakesAnExpression) {
  // %%1+1 is read as % applied to %1+1: with %1 = 2 the version goes to %3.
  Run("mov %1,2\ngetversion %%1+1");
  EXPECT_EQ(Num(3), 224);
  Run("intlimit 0,0,100\ngetversion %0");
  EXPECT_EQ(Num(0), 100);
  ExpectError("getversion $0", "構文エラー", "getversionの第一引数は数字変数です。");
}

TEST_F(SystemCommandTest, DateAndTimeAreTheLocalClock) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = std::time(nullptr);
    Run("date %0,%1,%2\ntime %3,%4,%5");
    // The script reads the clock twice, so a run is judged only if the same second holds before
    // and after; otherwise it is tried again, up to three times in total.
    if (std::time(nullptr) != before) continue;  // the second changed meanwhile
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(Num(0), local.tm_year % 100);
    EXPECT_EQ(Num(1), local.tm_mon + 1);
    EXPECT_EQ(Num(2), local.tm_mday);
    EXPECT_EQ(Num(3), local.tm_hour);
    EXPECT_EQ(Num(4), local.tm_min);
    EXPECT_EQ(Num(5), local.tm_sec);
    return;
  }
  FAIL() << "the clock kept changing";
}

TEST_F(SystemCommandTest, DateAndTimeNameTheWrongArgument) {
  ExpectError("date $0,%1,%2", "構文エラー", "dateの第一引数は数字変数です。");
  ExpectError("date %0,1,%2", "構文エラー", "dateの第ニ引数は数字変数です。");
  ExpectError("date %0,%1,2", "構文エラー", "dateの第三引数は数字変数です。");
  ExpectError("time $0,%1,%2", "構文エラー", "timeの第一引数は数字変数です。");
  ExpectError("time %0,$1,%2", "構文エラー", "timeの第ニ引数は数字変数です。");
  ExpectError("time %0,%1,$2", "構文エラー", "timeの第三引数は数字変数です。");
  ExpectError("date %0 %1,%2", "構文エラー", "コンマが必要なところにコンマが有りません。");
}

TEST_F(SystemCommandTest, FileExistFindsLooseFilesInAnyCase) {
  Write("Pic/BG.bmp", "x");
  mkdir("folder", 0755);
  // Names are matched without regard to case and with backslashes as separators: pic\bg.BMP finds
  // Pic/BG.bmp.
  Run("fileexist %0,\"pic\\bg.BMP\"\nfileexist %1,\"pic\\other.bmp\"\nfileexist %2,\"folder\"\n"
      "fileexist %3,\"\"");
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(Num(1), 0);
  EXPECT_EQ(Num(2), 0);  // a folder is no file
  EXPECT_EQ(Num(3), 0);
  ExpectError("fileexist $0,\"a\"", "エラー", "fileexistの第一引数は数字変数です。");
}

TEST_F(SystemCommandTest, FileExistLooksIntoArchivesOnceInUse) {
  RawArchive().Add("pic\\bg.bmp", "picture").Write("arc.qna");
  Run("fileexist %0,\"pic\\bg.bmp\"\nqna\nfileexist %1,\"PIC\\BG.BMP\"\n"
      "fileexist %2,\"pic\\other.bmp\"");
  EXPECT_EQ(Num(0), 0);  // before `qna` archives are not consulted
  EXPECT_EQ(Num(1), 1);
  EXPECT_EQ(Num(2), 0);
}

TEST_F(SystemCommandTest, LabelExistComparesInLowerCase) {
  Run("labelexist %0,*START\nlabelexist %1,\"*Start\"\nlabelexist %2,*nowhere");
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(Num(1), 1);
  EXPECT_EQ(Num(2), 0);
  ExpectError("labelexist $0,*start", "エラー", "labelexistの第一引数は数字変数です。");
  ExpectError("labelexist %0,start", "構文エラー", "ラベル名が来るべきところにラベル名が来ませんでした。");
}

TEST_F(SystemCommandTest, FileCreateAndFileRemove) {
  Write("Flag.dat", "old contents");
  mkdir("keep", 0755);
  // flag.dat must empty the existing Flag.dat rather than make a second file beside it. The last
  // name lies in a folder that does not exist, and this failure does not stop the script.
  Run("filecreate \"flag.dat\"\nfilecreate \"new.dat\"\nfilecreate \"no\\such\\folder.dat\"");
  EXPECT_EQ(exitStatus, 0);
  EXPECT_TRUE(Exists("Flag.dat"));
  EXPECT_EQ(Read("Flag.dat"), "");  // emptied
  EXPECT_TRUE(Exists("new.dat"));
  EXPECT_EQ(Read("new.dat"), "");
  Run("fileremove \"FLAG.DAT\"\nfileremove \"missing.dat\"\nfileremove \"keep\"");
  EXPECT_EQ(exitStatus, 0);
  EXPECT_FALSE(Exists("Flag.dat"));
  EXPECT_TRUE(Exists("new.dat"));
  EXPECT_TRUE(Exists("keep"));  // only files are removed
}

TEST_F(SystemCommandTest, GetIniReadsTheGameFoldersFile) {
  Write("Setup/Game.INI", "[Sound]\nVolume = 80 \n[Paths]\nmovie=\"movie\\op.mpg\"\n");
  // $%1 with %1 = 3 stores in $3. $6 is filled beforehand so that the empty result of a missing
  // file is seen to replace the old text.
  Run("mov %1,3\ngetini $%1,\"setup\\game.ini\",\"sound\",\"VOLUME\"\n"
      "getini $4,\"setup\\game.ini\",\"paths\",\"movie\"\n"
      "getini $5,\"setup\\game.ini\",\"paths\",\"none\"\n"
      "mov $6,\"stale\":getini $6,\"missing.ini\",\"a\",\"b\"");
  EXPECT_EQ(Str(3), "80");
  EXPECT_EQ(Str(4), "movie\\op.mpg");
  EXPECT_EQ(Str(5), "");
  EXPECT_EQ(Str(6), "");
  ExpectError("getini %0,\"a\",\"b\",\"c\"", "構文エラー", "getiniの第一引数は文字変数です。");
}

TEST_F(SystemCommandTest, GetRegStoresTheEmptyString) {
  Run("mov $0,\"old\"\ngetreg $0,\"Software\\X\",\"Y\"");
  EXPECT_EQ(Str(0), "");
  ExpectError("getreg %0,\"a\",\"b\"", "構文エラー", "getregの第一引数は文字変数です。");
}

TEST_F(SystemCommandTest, MessageBoxes) {
  in.sound.cdDrive = "D:\\";
  Run("mesbox \"\x82\xa0\",\"caption\"\ntestfunc");
  ASSERT_EQ(platform.messageBoxes.size(), 2u);
  // The script's Shift-JIS bytes reach the box as UTF-8. The cast is needed where u8 literals have
  // type char8_t, as in C++20.
  EXPECT_EQ(platform.messageBoxes[0], reinterpret_cast<const char*>(u8"あ"));
  EXPECT_EQ(platform.captions[0], "caption");
  EXPECT_EQ(platform.messageBoxes[1], "D:\\");
  EXPECT_EQ(platform.captions[1], "testfunc:");
}

TEST_F(SystemCommandTest, ShellPassesTheTextAsOneArgument) {
  // This substitute opener is placed first in PATH and writes one line per argument, so a text
  // split at its blanks or cut at its semicolon would show as different lines.
  Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> opened.txt\n", true);
  setenv("PATH", (folder_ + "/bin:" + path_).c_str(), 1);
  Write("Docs/Read Me.TXT", "manual");

  Run("shell \"http://example.com/a b;echo x\"");
  EXPECT_EQ(WaitFor("opened.txt"), "http://example.com/a b;echo x\n");
  // Without this the next WaitFor would return the line of the first run at once.
  unlink("opened.txt");
  Run("shell \"docs\\read me.txt\"");  // a document of the game folder: its real name
  EXPECT_EQ(WaitFor("opened.txt"), "Docs/Read Me.TXT\n");
}

TEST_F(SystemCommandTest, ShellWithoutAnOpenerIsSilent) {
  // PATH now holds the game folder alone, where no xdg-open exists.
  setenv("PATH", folder_.c_str(), 1);
  Run("shell \"http://example.com\"\nmov %0,1");
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(exitStatus, 0);
}

// The started program: records its arguments, then answers through the FIFO.
void WriteReplyProgram(const std::string& path, const std::string& answer) {
  // The arguments are written before the reply, so once winexec returns on an answer, args.txt is
  // complete and can be read without waiting. An empty answer makes a program that never replies.
  std::string script = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > args.txt\n";
  if (!answer.empty()) script += "echo " + answer + " > \"$QANDOR_REPLY_FIFO\"\n";
  std::ofstream(path) << script;
  chmod(path.c_str(), 0755);
}

TEST_F(SystemCommandTest, WinexecWaitsForTheAnswerToContinue) {
  mkdir("Tools", 0755);
  WriteReplyProgram("Tools/Reply.sh", "continue");
  Run("winexec \"tools\\reply.sh first second\",1\nmov %0,1");
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(Read("args.txt"), "first\nsecond\n");
}

TEST_F(SystemCommandTest, WinexecHonoursQuotesOfTheCommandLine) {
  // A literal cannot hold '"', so the command line comes from an INI file.
  WriteReplyProgram("reply.sh", "continue");
  Write("cmd.ini", "[run]\nline=reply.sh \"a b\"  c\n");
  // The quotes keep a and b together as one argument, and the two blanks before c do not produce
  // an empty one.
  Run("getini $0,\"cmd.ini\",\"run\",\"line\"\nwinexec $0,1\nmov %0,1");
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(Read("args.txt"), "a b\nc\n");
}

TEST_F(SystemCommandTest, WinexecAnswerEndEndsTheProgram) {
  WriteReplyProgram("reply.sh", "end");
  Run("winexec \"reply.sh\",1\nmov %0,1");
  EXPECT_EQ(exitStatus, 0);
  // 0 shows that the answer ended the script before the next statement, with a normal exit status.
  EXPECT_EQ(Num(0), 0);
}

TEST_F(SystemCommandTest, WinexecWithoutWaitReturnsAtOnce) {
  WriteReplyProgram("reply.sh", "");
  Run("winexec \"reply.sh now\",0\nmov %0,1");
  EXPECT_EQ(Num(0), 1);
  // winexec did not wait, so the program may still be running and its output is polled for.
  EXPECT_EQ(WaitFor("args.txt"), "now\n");
}

TEST_F(SystemCommandTest, WinexecOfAMissingProgramDoesNotWaitForEver) {
  // Both calls ask to wait, but neither starts a program that could answer; the script has to go
  // on regardless.
  Run("winexec \"no-such-program-qandor\",1\nmov %0,1\nwinexec \"\",1\nmov %1,1");
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(Num(1), 1);
}

TEST_F(SystemCommandTest, WinexecWithoutAReplyChannelStartsTheProgramWithoutWaiting) {
  WriteReplyProgram("reply.sh", "");
  in.shell.workFolder = folder_ + "/no-such-folder/";  // no FIFO can be made there
  Run("winexec \"reply.sh started\",1\nmov %0,1");
  EXPECT_EQ(Num(0), 1);
  EXPECT_EQ(WaitFor("args.txt"), "started\n");
}

TEST_F(SystemCommandTest, WinexecKeepsHandlingMessagesWhileWaiting) {
  // The program never answers; a message posted to the window ends the wait.
  WriteReplyProgram("reply.sh", "");
  platform.At(50, {WM_USER + 10, 0, 0});
  Run("winexec \"reply.sh\",1\nmov %0,1", 2000);
  EXPECT_EQ(exitStatus, 0);
  // mov ran although nothing was written to the FIFO: the message at 50 ms is what released
  // winexec.
  EXPECT_EQ(Num(0), 1);
}

}  // namespace
}  // namespace qandor::test
