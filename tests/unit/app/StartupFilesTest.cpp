// The files of start-up and shutdown: config.txt, gloval.sav, the variable
// dump, the instance lock and the work folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/CommandLine.h"
#include "app/InstanceLock.h"
#include "app/RunDriver.h"
#include "app/StartupSettings.h"
#include "app/VariableDump.h"
#include "app/WiredInterpreter.h"
#include "app/WorkFolder.h"
#include "core/Interpreter.h"
#include "persist/Environment.h"
#include "persist/GlobalState.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

// The word must stand at the very start of a line, in lower case. Text after it and a missing last
// newline do no harm, while a leading space or a missing letter leaves the flag at 0.
TEST(ConfigFile, OnlyALineBeginningWithCdfadeoffSetsTheFlag) {
  const std::pair<const char*, int> cases[] = {
      {"cdfadeoff\n", 1},
      {"cdfadeoff and more\r\n", 1},
      {"other\ncdfadeoff", 1},
      {" cdfadeoff\n", 0},
      {"cdfadeof\n", 0},
      {"CDFADEOFF\n", 0},
      {"", 0},
  };
  for (const auto& [text, expected] : cases) {
    // Each case gets its own interpreter, so a flag set by an earlier text cannot leak into a case
    // that expects 0.
    HeadlessPlatform platform;
    WiredInterpreter in(platform);
    ApplyConfigText(in, text);
    EXPECT_EQ(in.shell.cdfadeoff, expected) << text;
  }
}

TEST(GlobalVariables, RoundTripKeepsNumbersAndStrings) {
  VariableState vars;
  vars.numbers[200] = -5;
  vars.numbers[4095] = 0x7FFFFFFF;
  vars.strings[200] = "x";
  vars.strings[3000] = "\x82\xa0\x82\xa2";  // two Shift-JIS characters
  vars.numbers[10] = 99;                    // local: not in the file
  std::string bytes = EncodeGlobalVariables(vars);
  // Variables 200 to 4095 are 3896 entries of a four-byte number and a NUL, 5 bytes each while the
  // string is empty. "x" adds 1 byte and the two double-byte characters add 4.
  EXPECT_EQ(bytes.size(), 3896u * 5 + 1 + 4);
  // -5 is 0xFFFFFFFB, stored low byte first, and its string "x" with a NUL follows at once: number
  // and string alternate for each variable. The length 6 is given because the literal holds a NUL.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\xfb\xff\xff\xffx\0", 6));
  VariableState back;
  DecodeGlobalVariables(bytes, back);
  // The whole array is compared, with only the local number 10 put back to 0, so a value stored at
  // a wrong index would show too.
  EXPECT_EQ(back.numbers, [&] {
    auto expected = vars.numbers;
    expected[10] = 0;
    return expected;
  }());
  EXPECT_EQ(back.strings[3000], vars.strings[3000]);
  EXPECT_EQ(back.strings[200], "x");
}

TEST(GlobalVariables, AShortFileGivesZerosAndEmptyStrings) {
  VariableState vars;
  // Old values in 201 show that missing data overwrites a variable instead of leaving it as it
  // was.
  vars.numbers[201] = 7;
  vars.strings[201] = "old";
  // Variable 200 complete, then two bytes of 201's number.
  DecodeGlobalVariables(std::string("\x01\0\0\0ab\0\x02\0", 9), vars);
  EXPECT_EQ(vars.numbers[200], 1);
  EXPECT_EQ(vars.strings[200], "ab");
  // Two bytes are not a whole number: the 2 they begin with is dropped and 201 reads as 0, neither
  // 2 nor the old 7.
  EXPECT_EQ(vars.numbers[201], 0);
  EXPECT_EQ(vars.strings[201], "");
  // A string without its NUL ends at the end of the file.
  DecodeGlobalVariables(std::string("\x03\0\0\0abc", 7), vars);
  EXPECT_EQ(vars.strings[200], "abc");
  EXPECT_EQ(vars.numbers[202], 0);
}

TEST(VariableDump, ListsSetVariablesInOrderAsUtf8Json) {
  VariableState vars;
  // 300 is set before 2, yet the dump lists 2 first: the order is that of the index.
  vars.numbers[300] = -1;
  vars.numbers[2] = 5;
  vars.strings[7] = "a\"b\\c\n\x01";
  vars.strings[8] = "\x82\xa0";  // Shift-JIS "あ"
  EXPECT_EQ(VariableDumpJson(vars),
            "{\"num\": {\"2\": 5, \"300\": -1}, \"str\": {\"7\": \"a\\\"b\\\\c\\n\\u0001\", "
            "\"8\": \"\xe3\x81\x82\"}}\n");
  // Zero numbers and empty strings are left out, so a fresh state gives two empty objects.
  EXPECT_EQ(VariableDumpJson(VariableState{}), "{\"num\": {}, \"str\": {}}\n");
}

TEST(CommandLineParse, AcceptsTheOptionsAndRejectsMistakes) {
  RunOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(
      {"--headless", "--input", "r.txt", "--until-ms", "4000", "--dump-vars", "v.json", "--transcript",
       "t.txt", "--screenshot", "s.png", "--scale", "2", "--fullscreen", "games/a"},
      options, error))
      << error;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.inputFile, "r.txt");
  EXPECT_EQ(options.untilMs, 4000u);
  EXPECT_EQ(options.dumpVarsFile, "v.json");
  EXPECT_EQ(options.transcriptFile, "t.txt");
  EXPECT_EQ(options.screenshotFile, "s.png");
  EXPECT_EQ(options.scale, 2);
  EXPECT_TRUE(options.fullScreen);
  EXPECT_EQ(options.gameDir, "games/a");

  // Each message names the option and, where there is one, the value as typed. 5000000000 does not
  // fit in 32 bits (the largest value is 4294967295) and is refused rather than wrapped to a
  // smaller time.
  const std::pair<std::vector<std::string>, std::string> bad[] = {
      {{"--until-ms"}, "--until-ms needs a value"},
      {{"--until-ms", "-1"}, "--until-ms needs a number of milliseconds, not '-1'"},
      {{"--until-ms", "5000000000"}, "--until-ms needs a number of milliseconds, not '5000000000'"},
      {{"--scale", "0"}, "--scale needs a factor from 1 to 16, not '0'"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"a", "b"}, "only one game folder may be given"},
  };
  for (const auto& [args, message] : bad) {
    // The options are new for each case, but error is shared, so each failure has to replace the
    // message of the one before.
    RunOptions o;
    EXPECT_FALSE(ParseCommandLine(args, o, error));
    EXPECT_EQ(error, message);
  }
}

// Gives each test a folder of its own with two game folders, a and b, and two folders, tmp1 and
// tmp2, for the environment variables to point at. The variables are unset again afterwards, since
// they belong to the whole process and would reach later tests.
class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/qandor-lock-XXXXXX";
    ASSERT_TRUE(::mkdtemp(templ));
    root_ = templ;
    for (const char* sub : {"/a", "/b", "/tmp1", "/tmp2"}) ASSERT_EQ(::mkdir((root_ + sub).c_str(), 0700), 0);
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    std::string cmd = "rm -rf " + root_;
    (void)std::system(cmd.c_str());
  }
  std::string root_;
};

TEST_F(InstanceLockTest, TheSameFolderIsRefusedAndAnotherOneIsNot) {
  std::string error;
  // The three locks stand for three runs of the program, though all live in one process. They must
  // exclude each other even so, which POSIX record locks would not do, as those belong to the
  // process.
  InstanceLock first, second, other;
  ASSERT_EQ(first.Acquire(root_ + "/a", error), InstanceLock::Result::Acquired) << error;
  EXPECT_EQ(second.Acquire(root_ + "/a", error), InstanceLock::Result::HeldElsewhere);
  EXPECT_EQ(other.Acquire(root_ + "/b", error), InstanceLock::Result::Acquired);
  first.Release();
  // The object that was refused before can be used again once the holder has let go.
  EXPECT_EQ(second.Acquire(root_ + "/a", error), InstanceLock::Result::Acquired);
}

// The lock belongs to the folder: another environment, another path to the
// same folder (a link, "x/.."), or a folder without write permission all
// meet the same lock, and no lock file is made anywhere.
TEST_F(InstanceLockTest, HoldsWhateverTheEnvironmentAndThePath) {
  std::string error;
  ::setenv("TMPDIR", (root_ + "/tmp1").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root_ + "/tmp1").c_str(), 1);
  // Held to the end of the test, while the environment changes around it.
  InstanceLock first;
  ASSERT_EQ(first.Acquire(root_ + "/a", error), InstanceLock::Result::Acquired) << error;
  ASSERT_EQ(::symlink((root_ + "/a").c_str(), (root_ + "/link").c_str()), 0);
  ::setenv("TMPDIR", (root_ + "/tmp2").c_str(), 1);
  ::unsetenv("XDG_RUNTIME_DIR");
  // All three spellings lead to folder a: the plain path, the link, and a detour through b with a
  // slash at the end.
  for (const std::string& path : {root_ + "/a", root_ + "/link", root_ + "/b/../a/"}) {
    InstanceLock second;
    EXPECT_EQ(second.Acquire(path, error), InstanceLock::Result::HeldElsewhere) << path;
  }
  // Mode 0500 allows reading and entering but not writing, so a lock that had to create a file in
  // the folder would fail here for an ordinary user.
  ASSERT_EQ(::chmod((root_ + "/b").c_str(), 0500), 0);
  InstanceLock readOnly;
  EXPECT_EQ(readOnly.Acquire(root_ + "/b", error), InstanceLock::Result::Acquired) << error;
  for (const char* sub : {"/tmp1", "/tmp2"}) {
    // ls -A also lists hidden names, and test -z succeeds only on empty output, so status 0 means
    // the folder is empty.
    std::string cmd = "test -z \"$(ls -A " + root_ + sub + ")\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << sub << " holds lock files";
  }
  // A folder that does not exist is reported as Failed, not as HeldElsewhere, so a caller can tell
  // a wrong path from a second run.
  EXPECT_EQ(first.Acquire(root_ + "/missing", error), InstanceLock::Result::Failed);
}

TEST(WorkFolderTest, IsPrivateAndRemovedWithItsContents) {
  std::string error;
  std::string folder = MakeWorkFolder(error);
  ASSERT_FALSE(folder.empty()) << error;
  // The name ends in a slash, so file names are appended to it directly, as below. A sibling's
  // name needs the slash cut off first.
  EXPECT_EQ(folder.back(), '/');
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds; what remains must give access to
  // the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A file outside, reachable through a link inside, must survive.
  std::string outside = folder.substr(0, folder.size() - 1) + "-outside";
  ASSERT_TRUE(WriteFileAtomically(outside, "keep"));
  ASSERT_TRUE(WriteFileAtomically(folder + "Qntmp.wav", "x"));
  ASSERT_EQ(::mkdir((folder + "sub").c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileAtomically(folder + "sub/y", "y"));
  // The link must be removed as a link. Following it would delete or empty the file outside.
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "link").c_str()), 0);
  RemoveWorkFolder(folder);
  EXPECT_FALSE(PathExists(folder));
  EXPECT_TRUE(PathExists(outside));
  ::unlink(outside.c_str());
}

TEST(WorkFolderTest, RemovesOnlyItsOwnFolders) {
  std::string error;
  std::string folder = MakeWorkFolder(error);
  ASSERT_FALSE(folder.empty());
  std::string foreign = folder.substr(0, folder.size() - 1) + "-foreign";
  ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
  // Neither a path with another name nor the empty string, which is how a failed MakeWorkFolder
  // shows itself here, may lead to a removal. The folder beside the real one has to survive both
  // calls.
  RemoveWorkFolder("/tmp/not-ours/");
  RemoveWorkFolder("");
  EXPECT_TRUE(PathExists(foreign));
  ::rmdir(foreign.c_str());
  RemoveWorkFolder(folder);
}

TEST(RunProgramTest, ASecondRunOnTheSameFolderIsRefused) {
  char templ[] = "/tmp/qandor-game-XXXXXX";
  ASSERT_TRUE(::mkdtemp(templ));
  std::string game = templ;
  // The lock is taken on the resolved path, which can differ from the template where /tmp is
  // itself a link. realpath allocates the result, so it is freed below.
  char* canonical = ::realpath(game.c_str(), nullptr);
  std::string error;
  InstanceLock held;
  ASSERT_EQ(held.Acquire(canonical, error), InstanceLock::Result::Acquired);
  std::free(canonical);

  // The current directory is noted before the run and restored after it, because the game folder
  // is removed at the end and must not be left as the current one. The string stays padded with
  // NULs, hence c_str() when it is used.
  std::string cwd(4096, '\0');
  ASSERT_TRUE(::getcwd(cwd.data(), cwd.size()));
  HeadlessPlatform platform;
  platform.SetReportStream(nullptr);
  RunOptions options;
  options.gameDir = game;
  int status = RunProgram(options, platform, false, nullptr);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  // held is still in scope, so the run meets a taken lock. The refusal has its own exit status and
  // shows exactly one box.
  EXPECT_EQ(status, kExitRefused);
  ASSERT_EQ(platform.ShownBoxes().size(), 1u);
  EXPECT_EQ(platform.ShownBoxes()[0].captionUtf8, std::string(reinterpret_cast<const char*>(u8"起動エラー")));
  EXPECT_EQ(platform.ShownBoxes()[0].textUtf8,
            std::string(reinterpret_cast<const char*>(u8"同時に二つ実行しないでください")));
  ::rmdir(game.c_str());
}

// While the error message is on screen the game may be started again: the
// box is asked to take the instance lock of the same folder.
class LockProbingPlatform : public HeadlessPlatform {
 public:
  std::string folder;
  // -1 until a box is shown, then 1 if the lock could be taken and 0 if not. A run that never
  // shows a box therefore fails the test as well.
  int lockTaken = -1;
  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind,
                                  MessageBoxIcon icon) override {
    InstanceLock second;
    std::string error;
    lockTaken = second.Acquire(folder, error) == InstanceLock::Result::Acquired;
    return HeadlessPlatform::ShowMessageBox(text, caption, kind, icon);
  }
};

TEST(RunProgramTest, TheLockIsReleasedBeforeAFatalErrorIsShown) {
  char templ[] = "/tmp/qandor-game-XXXXXX";
  ASSERT_TRUE(::mkdtemp(templ));
  std::string game = templ;
  char* canonical = ::realpath(game.c_str(), nullptr);
  LockProbingPlatform platform;
  // Must be set before the run, since the box that reads it is shown from inside RunProgram.
  platform.folder = canonical;
  std::free(canonical);
  platform.SetReportStream(nullptr);

  std::string cwd(4096, '\0');
  ASSERT_TRUE(::getcwd(cwd.data(), cwd.size()));
  RunOptions options;
  options.gameDir = game;  // no script: the define pass reports the missing label
  ::testing::internal::CaptureStderr();
  int status = RunProgram(options, platform, true, nullptr);
  std::string errors = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_EQ(status, kExitFatalError);
  // The message must name the label that was not found, which ties the fatal status to the missing
  // script and not to some other failure.
  EXPECT_NE(errors.find("*define"), std::string::npos) << errors;
  EXPECT_EQ(platform.lockTaken, 1);
  // Removes the folder with whatever the run may have written into it; rmdir would fail on a
  // folder that is not empty.
  std::filesystem::remove_all(game);
}

}  // namespace
}  // namespace qandor

namespace qandor {
namespace {

TEST(ConfigFile, IsReadFromTheGameFolderWithAnyLetterCase) {
  char folder[] = "/tmp/qandor-config-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  std::string cwd(4096, '\0');
  ASSERT_TRUE(::getcwd(cwd.data(), cwd.size()));
  ASSERT_EQ(::chdir(folder), 0);
  HeadlessPlatform platform;
  WiredInterpreter in(platform);
  ReadConfigFile(in);  // no file: nothing changes
  EXPECT_EQ(in.shell.cdfadeoff, 0);
  // The odd letter case means that, where file names are case-sensitive, opening "config.txt" as
  // written would miss it. The first line shows that other text before the setting is passed over,
  // and the line ends are CR LF.
  ASSERT_TRUE(WriteFileAtomically("Config.TXT", "# settings\r\ncdfadeoff yes\r\n"));
  ReadConfigFile(in);
  EXPECT_EQ(in.shell.cdfadeoff, 1);
  ::unlink("Config.TXT");
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  ::rmdir(folder);
}

}  // namespace
}  // namespace qandor

namespace qandor {
namespace {

TEST(LogFiles, RoundTripWithTheScrambleKey) {
  // Each byte of a name is XORed with the key: with 0x01, 'A' (0x41) becomes '@' (0x40), 'B'
  // becomes 'C' and 'C' becomes 'B'. The count, its newline and the quotes stay plain.
  std::string bytes = EncodeLog({"AB", "C"}, 0x01);
  EXPECT_EQ(bytes, "2\n\"@C\"\"B\"");
  EXPECT_EQ(DecodeLog(bytes, 0x01), (std::vector<std::string>{"AB", "C"}));
  // With no names only the count is written, so the key has no effect.
  EXPECT_EQ(EncodeLog({}, 0xA5), "0\n");
  EXPECT_TRUE(DecodeLog("0\n", 0xA5).empty());
}

TEST(LogFiles, DamagedFilesGiveWhatCanBeRead) {
  // The stored names are scrambled with 0x01, so "A" reads back as "@" and "AB" as "@C". The long
  // count has 20 digits and exceeds 64 bits; the reading has to end with the data, whatever the
  // count says.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"3\n\"A\"", {"@"}},                     // fewer entries than counted
      {"2\n\"AB", {"@C"}},                     // last name cut by the end of the file
      {"2\nx\"A\"", {}},                       // a stray byte ends the reading
      {"99999999999999999999\n\"A\"", {"@"}},  // an absurd count
      {"", {}},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(DecodeLog(bytes, 0x01), expected) << bytes;
}

}  // namespace
}  // namespace qandor

namespace qandor {
namespace {

TEST(ShutdownFiles, WritesEachFileOnlyWhenItsStateCallsForIt) {
  char folder[] = "/tmp/qandor-shutdown-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  std::string cwd(4096, '\0');
  ASSERT_TRUE(::getcwd(cwd.data(), cwd.size()));
  ASSERT_EQ(::chdir(folder), 0);
  HeadlessPlatform platform;
  WiredInterpreter in(platform);

  WriteGlobalStateFiles(in);  // nothing enabled: nothing written
  EXPECT_FALSE(PathExists("kidoku.dat"));
  EXPECT_FALSE(PathExists("gloval.sav"));
  EXPECT_FALSE(PathExists("Qnllog.dat"));

  // Turns on three of the outputs: read marks, global variables and the label log. The file log is
  // left alone, so Qnflog.dat must not appear below.
  in.persist.readMarks = {0x01, 0x80};
  in.vars.globalOn = 1;
  in.persist.labelLogOn = 1;
  in.persist.labelLog = {"START"};
  in.script.datKey = 0x01;
  WriteGlobalStateFiles(in);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile("kidoku.dat", bytes));
  EXPECT_EQ(bytes, "\x01\x80");
  ASSERT_TRUE(ReadWholeFile("gloval.sav", bytes));
  // No global is set, so each of the 3896 entries is four zero bytes and a NUL.
  EXPECT_EQ(bytes.size(), 3896u * 5);
  ASSERT_TRUE(ReadWholeFile("Qnllog.dat", bytes));
  // START with each letter XORed with datKey 0x01 gives RU@SU, after the count 1.
  EXPECT_EQ(bytes, "1\n\"RU@SU\"");
  EXPECT_FALSE(PathExists("Qnflog.dat"));

  // The next cycle reads the label log back when labellog is given.
  in.persist.labelLog.clear();
  // labelLogOn is still 1 and datKey unchanged, so the names come back unscrambled.
  ReadLogs(in);
  EXPECT_EQ(in.persist.labelLog, std::vector<std::string>{"START"});

  // unlink on a name that does not exist merely fails, so the list may name more files than were
  // written. One left behind would keep rmdir from removing the folder.
  for (const char* f : {"kidoku.dat", "gloval.sav", "Qnllog.dat", "envdata"}) ::unlink(f);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  ::rmdir(folder);
}

}  // namespace
}  // namespace qandor

namespace qandor {
namespace {

TEST(EnvironmentFile, RoundTripAndAnOlderShorterFile) {
  EnvironmentRecord r;
  r.fullScreen = 1;
  r.waveOn = 0;
  r.textSpeedChoice = 2;
  r.clickPage = 1;
  r.fontName = "face";
  r.cdOn = 0;
  r.cdDrive = "E:\\";
  r.voiceAttenuation = 10;
  r.effectAttenuation = 20;
  r.bgmAttenuation = 30;
  r.kidokuMode = 1;
  std::string bytes = EncodeEnvironment(r);
  // Nine numbers of four bytes, "face" with its NUL (5) and "E:\" with its NUL (4) make 45 bytes.
  EXPECT_EQ(bytes.size(), 4u * 9 + 5 + 4);
  EnvironmentRecord back = DecodeEnvironment(bytes);
  // Encoding the decoded record again compares all that the file holds at once, without naming
  // each field.
  EXPECT_EQ(EncodeEnvironment(back), bytes);
  EXPECT_EQ(back.cdDrive, "E:\\");
  // A file of an older version ends after the CD drive: the rest reads as 0.
  EnvironmentRecord old = DecodeEnvironment(bytes.substr(0, 4 * 5 + 5 + 4));
  // The 29 bytes kept are five numbers and both strings. The three attenuations and kidokuMode
  // come after them and are the ones that are missing.
  EXPECT_EQ(old.cdDrive, "E:\\");
  EXPECT_EQ(old.voiceAttenuation, 0);
  EXPECT_EQ(old.kidokuMode, 0);
  EnvironmentRecord empty = DecodeEnvironment("");
  EXPECT_EQ(empty.fullScreen, 0);
  EXPECT_EQ(empty.fontName, "");
}

TEST(EnvironmentFile, ReadingAppliesTheSettingsAsMenuCommands) {
  char folder[] = "/tmp/qandor-env-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  std::string cwd(4096, '\0');
  ASSERT_TRUE(::getcwd(cwd.data(), cwd.size()));
  ASSERT_EQ(::chdir(folder), 0);
  HeadlessPlatform platform;
  WiredInterpreter in(platform);

  ReadEnvironment(in);  // no file: the defaults stay
  // Both defaults are 1 and the record below holds 0 for each, so the later checks cannot pass on
  // the defaults.
  EXPECT_EQ(in.text.kidokuMode, 1);
  EXPECT_EQ(in.text.menuTextSpeedChoice, 1);

  EnvironmentRecord r;
  r.fullScreen = 1;
  r.waveOn = 0;
  r.textSpeedChoice = 0;
  r.clickPage = 1;
  r.cdOn = 0;
  r.voiceAttenuation = 250;  // damaged: kept within 0..100
  r.bgmAttenuation = 40;
  r.kidokuMode = 0;
  ASSERT_TRUE(WriteFileAtomically("envdata", EncodeEnvironment(r)));
  ReadEnvironment(in);
  // The setting has to reach both the interpreter's own flag and the platform that switches the
  // screen.
  EXPECT_EQ(in.shell.fullScreen, 1);
  EXPECT_TRUE(platform.FullScreen());
  EXPECT_EQ(in.sound.soundOn, 0);
  EXPECT_EQ(in.text.menuTextSpeedChoice, 0);
  EXPECT_EQ(in.text.pageAtATime, 1);
  EXPECT_EQ(in.sound.cdEnabled, 0);
  // The 250 from the file is cut to the upper limit, while the valid 40 below passes unchanged.
  EXPECT_EQ(in.sound.voiceAttenuation, 100);
  EXPECT_EQ(in.sound.bgmAttenuation, 40);
  EXPECT_EQ(in.text.kidokuMode, 0);
  Message m;
  EXPECT_FALSE(platform.PeekMessage(m, false));  // every command was handled

  // Shutdown writes the settings back as they are now.
  in.text.menuTextSpeedChoice = 2;
  WriteEnvironment(in);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile("envdata", bytes));
  EnvironmentRecord written = DecodeEnvironment(bytes);
  // The file read earlier held 0, so 2 shows that the present state is written and not the record
  // that was read.
  EXPECT_EQ(written.textSpeedChoice, 2);
  EXPECT_EQ(written.fontName, "ＭＳ ゴシック");
  // This value came in through envdata and was not touched since, so it has to survive the whole
  // round.
  EXPECT_EQ(written.bgmAttenuation, 40);

  ::unlink("envdata");
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  ::rmdir(folder);
}

}  // namespace
}  // namespace qandor
