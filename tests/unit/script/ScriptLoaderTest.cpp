// Loading the script: numbered files with gaps, line ends, scrambled files and the mode header.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ScriptFixture.h"
#include "app/MainLoop.h"
#include "script/ScriptLoader.h"

namespace qandor::test {
namespace {

// Each test runs in a fresh temporary folder, because the script files are written under relative
// names and LoadScript is given no path. SetUp enters the folder, the test writes files with Write
// and loads them into the shared interpreter, and TearDown goes back and deletes the folder.
class ScriptLoaderTest : public ScriptTest {
 protected:
  void SetUp() override {
    // Another test may have left the process in a folder it removed.
    char cwd[4096];
    previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
    char tmpl[] = "/tmp/qandor-loader-XXXXXX";
    folder_ = mkdtemp(tmpl);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override {
    // The process must leave the folder before it is deleted. /tmp is the fallback when the
    // earlier folder is gone.
    if (chdir(previous_.c_str()) != 0) (void)chdir("/tmp");
    std::string cmd = "rm -rf " + folder_;
    (void)std::system(cmd.c_str());
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // XOR with one key byte is its own inverse, so the loader gets the text back by applying the
  // same key.
  static std::string Scramble(const std::string& text, uint8_t key) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ key);
    return out;
  }
  std::string previous_, folder_;
};

TEST_F(ScriptLoaderTest, JoinsNumberedFilesInOrderWithGaps) {
  Write("0.txt", "zero");
  Write("1.txt", "one");
  Write("5.txt", "five");
  LoadScript(in);
  EXPECT_EQ(in.script.text, "zero\none\nfive\n");
  EXPECT_EQ(in.script.numberedText, 1);
  // An end offset is the index of the LF that follows the file: "zero" fills 0 to 3 and ends at 4,
  // "one" fills 5 to 7 and ends at 8, "five" fills 9 to 12 and ends at 13.
  EXPECT_EQ(in.script.fileEndOffsets[0], 4);
  EXPECT_EQ(in.script.fileEndOffsets[1], 8);
  EXPECT_EQ(in.script.fileEndOffsets[5], 13);
  for (int n : {2, 3, 4, 6, 99}) EXPECT_EQ(in.script.fileEndOffsets[n], kMissingFileEnd) << n;
}

TEST_F(ScriptLoaderTest, ReadsTextModeLineEndsAndStopsAtCtrlZ) {
  Write("0.txt",
        "a\r\nb\rc\r\n\x1a"
        "ignored");
  Write("1.txt", "next");
  LoadScript(in);
  // CR LF becomes LF, a lone CR stays, and Ctrl-Z ends only its own file. The empty line is the LF
  // after "c" followed by the joining LF.
  EXPECT_EQ(in.script.text, "a\nb\rc\n\nnext\n");
}

TEST_F(ScriptLoaderTest, ScrambledFilesAreDecodedWithTheirKeys) {
  Write("qnmain.dat", Scramble("*define\r\ngame\n", in.script.datKey));
  LoadScript(in);
  EXPECT_EQ(in.script.text, "*define\r\ngame\n\n");  // bytes kept as they are
  EXPECT_EQ(in.script.numberedText, 0);
  EXPECT_EQ(in.script.scrambledSource, "qnmain.dat");

  // qnmain.dat is still in the folder, so this load has to choose between the two.
  Write("qnmain.zat", Scramble("zat", in.script.zatKey));
  LoadScript(in);
  EXPECT_EQ(in.script.text, "zat\n");  // the zat file is preferred
  EXPECT_EQ(in.script.scrambledSource, "qnmain.zat");
  EXPECT_NE(in.script.zatKey, in.script.datKey);
}

TEST_F(ScriptLoaderTest, NumberedFilesWinOverScrambledOnes) {
  Write("qnmain.dat", Scramble("scrambled", in.script.datKey));
  Write("0.txt", "plain");
  LoadScript(in);
  EXPECT_EQ(in.script.text, "plain\n");
  EXPECT_TRUE(in.script.scrambledSource.empty());
}

TEST_F(ScriptLoaderTest, NoScriptGivesAnEmptyText) {
  LoadScript(in);
  EXPECT_EQ(in.script.text, "");
  FatalError error = ExpectFatal([&] {
    CollectLabels(in);
    RunMainLoop(in, 1);
  });
  EXPECT_EQ(error.message, "ラベル*defineは存在しません");
}

TEST_F(ScriptLoaderTest, ModeHeaderSetsTheScreenSize) {
  struct Case {
    const char* first;
    int width, height;
  };
  // The header is matched as a prefix, so ";mode8000" still gives 800x600. A blank after the
  // semicolon or capital letters do not match and leave 640x480.
  const Case cases[] = {{";mode800\n", 800, 600},   {";mode8000\n", 800, 600}, {";mode400", 400, 300},
                        {";mode320 x\n", 320, 240}, {"; mode800\n", 640, 480}, {";MODE800\n", 640, 480}};
  for (const Case& c : cases) {
    in.shell.screenWidth = 640;
    in.shell.screenHeight = 480;
    platform.screenWidth = platform.screenHeight = 0;
    Write("0.txt", c.first);
    LoadScript(in);
    EXPECT_EQ(in.shell.screenWidth, c.width) << c.first;
    EXPECT_EQ(in.shell.screenHeight, c.height) << c.first;
    // The platform's size was zeroed above, so 0 here means it was not told of any change.
    EXPECT_EQ(platform.screenWidth, c.width == 640 ? 0 : c.width) << c.first;
  }
}

}  // namespace
}  // namespace qandor::test
