// Starting programs without a shell, splitting command lines, and the reply FIFO of winexec.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/ReplyFifo.h"

namespace qandor {
namespace {

using Words = std::vector<std::string>;

// Quotes group bytes and are then dropped, so a quoted part joins its neighbours: a"b c"d is the
// one word ab cd. A quoted pair with nothing inside still makes a word, and an unclosed quote runs
// to the end of the line.
TEST(SplitCommandLine, HonoursDoubleQuotes) {
  struct Case {
    const char* line;
    Words words;
  } cases[] = {
      {"prog.exe", {"prog.exe"}},
      {"  prog   a\tb ", {"prog", "a", "b"}},
      {"\"my prog\" \"a b\" c", {"my prog", "a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"prog \"\" x", {"prog", "", "x"}},
      {"prog \"unclosed arg", {"prog", "unclosed arg"}},
      {"prog;rm -rf x", {"prog;rm", "-rf", "x"}},  // no shell: ';' is an ordinary byte
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

// Waits (real time) until `path` exists and has content, at most 5 s.
std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream f(path);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // An empty file counts as not ready, because the shell's redirection creates it before printf
    // writes anything.
    if (!text.empty()) return text;
    usleep(10000);  // <chrono> does not build with the Shift-JIS execution charset
  }
  // After the timeout the empty text makes the caller's comparison fail.
  return "";
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, and folder_
    // is set only after the call.
    char pattern[] = "/tmp/qandor-process-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string folder_;
};

TEST_F(ProcessTest, PassesEachWordAsOneArgumentWithoutAShell) {
  const std::string out = folder_ + "/out";
  // Were this run through a shell, the ';' and the '$(...)' would act.
  ASSERT_TRUE(StartProgram({"sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$(touch x);y"}));
  // The shell takes the output path as $0 and the last two words as "$@". printf repeats its
  // format for each argument, so two bars prove two arguments, with the blank in the first one
  // intact.
  EXPECT_EQ(WaitForFile(out), "a b|$(touch x);y|");
}

TEST_F(ProcessTest, ExtendsTheEnvironment) {
  const std::string out = folder_ + "/env";
  ASSERT_TRUE(StartProgram({"sh", "-c", "printf %s \"$QANDOR_TEST_VALUE\" > \"$0\"", out},
                           {"QANDOR_TEST_VALUE=hello", "PATH=/usr/bin:/bin"}));
  EXPECT_EQ(WaitForFile(out), "hello");
}

TEST_F(ProcessTest, ReportsAProgramThatCannotStart) {
  // The failure has to come back through the return value, for a bare name looked up in PATH as
  // well as for a full path.
  EXPECT_FALSE(StartProgram({"qandor-no-such-program-anywhere"}));
  EXPECT_FALSE(StartProgram({folder_ + "/missing"}));
  EXPECT_FALSE(StartProgram({}));
  EXPECT_FALSE(StartProgram({""}));
}

TEST_F(ProcessTest, ReplyFifoDeliversWordsAndIsRemoved) {
  std::string path;
  {
    ReplyFifo fifo(folder_ + "/");
    ASSERT_TRUE(fifo.IsOpen());
    path = fifo.Path();
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_TRUE(fifo.ReadWords(0).empty());  // nothing written: no wait, no words
    // The writer closes the FIFO between the two words, so the reader must survive a writer
    // leaving. The second word has no line end and must still be delivered; both come back in
    // lower case.
    ASSERT_TRUE(StartProgram({"sh", "-c", "echo CONTINUE > \"$0\"; printf end > \"$0\"", path}));
    Words words;
    // The shell runs alongside the test, so the words may arrive in separate reads and are
    // collected until both are there.
    for (int i = 0; i < 500 && words.size() < 2; ++i) {
      for (const std::string& w : fifo.ReadWords(10)) words.push_back(w);
    }
    EXPECT_EQ(words, (Words{"continue", "end"}));
    EXPECT_TRUE(fifo.ReadWords(0).empty());  // the writer has gone: still no spurious words
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(ProcessTest, ReplyFifoDropsOverlongWords) {
  ReplyFifo fifo(folder_ + "/");
  ASSERT_TRUE(fifo.IsOpen());
  const std::string text = std::string(100, 'x') + "\ncontinue\n";
  {
    // Opening a FIFO for writing waits for a reader, which here is the ReplyFifo above. The 110
    // bytes fit in the pipe's buffer, so the writer can finish before anything is read.
    std::ofstream writer(fifo.Path());
    writer << text;
  }
  // The 100 x's are dropped whole, not cut short, and the word after them is unharmed.
  EXPECT_EQ(fifo.ReadWords(100), (Words{"continue"}));
}

TEST(ReplyFifo, MakesItsOwnPrivateFolderWhenGivenNone) {
  std::string path;
  {
    ReplyFifo fifo("");
    ASSERT_TRUE(fifo.IsOpen());
    path = fifo.Path();
    // This folder belongs to the ReplyFifo, so its destructor must remove the FIFO first and then
    // the folder, which has to be empty to go.
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  EXPECT_NE(access(path.substr(0, path.rfind('/')).c_str(), F_OK), 0);
}

}  // namespace
}  // namespace qandor
