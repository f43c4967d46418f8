// Shift-JIS/UTF-8 conversion and the path resolver: case, regular files only, atomic rewrites.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Encoding.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

TEST(Encoding, RoundTripsShiftJis) {
  // Literals are Shift-JIS in the engine's build.
  std::string sjis = "構文エラー";
  std::string utf8 = SjisToUtf8(sjis);
  EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"構文エラー"));
  EXPECT_EQ(Utf8ToSjis(utf8), sjis);
}

TEST(Encoding, BrokenBytesBecomeQuestionMarks) {
  EXPECT_EQ(SjisToUtf8(std::string("a\x81", 2)), "a?");
  EXPECT_EQ(Utf8ToSjis("\xff"
                       "b"),
            "?b");
}

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qandor-paths-XXXXXX";
    folder_ = mkdtemp(tmpl);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    mkdir("Voice", 0755);
    std::FILE* f = std::fopen("Voice/Hello.WAV", "wb");
    std::fclose(f);
  }
  void TearDown() override {
    // Leave the removed folder, so that later tests in this process still
    // have a current directory.
    if (chdir("/tmp") != 0) ADD_FAILURE() << "cannot leave " << folder_;
    std::string cmd = "rm -rf " + folder_;
    (void)std::system(cmd.c_str());
  }
  std::string folder_;
};

TEST_F(PathsTest, MatchesComponentsIgnoringCase) {
  EXPECT_EQ(ResolvePath("voice\\hello.wav"), "Voice/Hello.WAV");
  EXPECT_EQ(ResolvePath("VOICE/HELLO.wav"), "Voice/Hello.WAV");
}

TEST_F(PathsTest, KeepsMissingNamesAsWritten) {
  EXPECT_EQ(ResolvePath("voice\\new.wav"), "Voice/new.wav");
  EXPECT_EQ(ResolvePath("nofolder\\X.dat"), "nofolder/X.dat");
}

// Many names from one listing resolve as ResolvePath resolves each.
TEST_F(PathsTest, ManyNamesOfTheFolderResolveAsEachAlone) {
  for (const char* name : {"0.txt", "1.TXT", "2.txt", "2.Txt", "10.tXt"}) {
    std::FILE* f = std::fopen(name, "wb");
    std::fclose(f);
  }
  const std::vector<std::string> names = {"0.txt", "1.txt", "2.txt", "3.txt", "10.txt", "voice"};
  const std::vector<std::string> resolved = ResolveNamesInCurrentFolder(names);
  ASSERT_EQ(resolved.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(resolved[i], ResolvePath(names[i])) << names[i];
  EXPECT_EQ(resolved[1], "1.TXT");
  EXPECT_EQ(resolved[2], "2.txt");  // the exact name before another case
  EXPECT_EQ(resolved[3], "3.txt");
  EXPECT_EQ(resolved[5], "Voice");
}

// A long name is resolved in one walk: 2 MiB of "a/" (the folder "a" is a
// link to itself, so every component exists) or one very long component is
// either missing at once (beyond PATH_MAX) or walked once.
TEST_F(PathsTest, LongNamesAreMissingAtOnce) {
  ASSERT_EQ(::symlink(".", "a"), 0);
  std::string deep;
  for (int i = 0; i < (1 << 20); ++i) deep += "A\\";
  deep += "voice\\hello.wav";
  std::string resolved = ResolvePath(deep);
  EXPECT_EQ(resolved.size(), deep.size());
  EXPECT_FALSE(IsRegularFile(resolved));
  EXPECT_FALSE(IsRegularFile(ResolvePath(std::string(1 << 20, 'x'))));
  // Within PATH_MAX the walk still resolves every component.
  std::string shallow;
  for (int i = 0; i < 1000; ++i) shallow += "A/";
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "a/";
  EXPECT_EQ(ResolvePath(shallow + "VOICE/hello.wav"), expected + "Voice/Hello.WAV");
}

// A FIFO (or a device) is never opened for reading as if it were a file: the
// read is refused at once instead of waiting for a writer.
TEST_F(PathsTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  std::string out;
  EXPECT_FALSE(ReadWholeFile("pipe", out));
  EXPECT_EQ(ReadRegularFile("pipe", out, 100, nullptr), ReadResult::NotRegular);
  EXPECT_EQ(ReadRegularFile("/dev/zero", out, 100, nullptr), ReadResult::NotRegular);
  EXPECT_FALSE(ReadRegularFilePrefix("pipe", out, 10));
  EXPECT_EQ(OpenRegularFile("pipe"), nullptr);
  EXPECT_EQ(ReadRegularFile("Voice", out, 100, nullptr), ReadResult::NotRegular);
  EXPECT_EQ(ReadRegularFile("none", out, 100, nullptr), ReadResult::Missing);
  ASSERT_TRUE(WriteFileAtomically("ten", "0123456789"));
  EXPECT_EQ(ReadRegularFile("ten", out, 9, nullptr), ReadResult::TooLarge);
  EXPECT_EQ(ReadRegularFile("ten", out, 10, nullptr), ReadResult::Read);
  ASSERT_TRUE(ReadRegularFilePrefix("ten", out, 4));
  EXPECT_EQ(out, "0123");
}

// A rewritten file keeps the mode the player gave it; a new one gets the
// umask's mode, like any file the user makes.
TEST_F(PathsTest, RewrittenFilesKeepTheirMode) {
  struct Case {
    mode_t umaskValue;
    int oldMode;  // -1: no old file
    mode_t expected;
  };
  const Case cases[] = {{022, -1, 0644},   {077, -1, 0600},   {002, -1, 0664},
                        {022, 0600, 0600}, {077, 0664, 0664}, {022, 0400, 0400}};
  for (const Case& c : cases) {
    ::unlink("state.dat");
    if (c.oldMode >= 0) {
      ASSERT_TRUE(WriteFileAtomically("state.dat", "old"));
      ASSERT_EQ(::chmod("state.dat", static_cast<mode_t>(c.oldMode)), 0);
    }
    mode_t saved = ::umask(c.umaskValue);
    bool written = WriteFileAtomically("state.dat", "new");
    ::umask(saved);
    ASSERT_TRUE(written);
    struct stat st;
    ASSERT_EQ(::stat("state.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << "umask " << c.umaskValue << " old " << c.oldMode;
  }
}

TEST_F(PathsTest, AtomicWriteReplacesTheFile) {
  ASSERT_TRUE(WriteFileAtomically("state.dat", "first"));
  ASSERT_TRUE(WriteFileAtomically("state.dat", "second"));
  std::string back;
  ASSERT_TRUE(ReadWholeFile("state.dat", back));
  EXPECT_EQ(back, "second");
}

}  // namespace
}  // namespace qandor
