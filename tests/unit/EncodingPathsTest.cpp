/*
 * Checks the conversion between Shift-JIS and UTF-8 and the helpers that find, write and read
 * files. The encoding tests compare strings only. The path tests use relative names, so their
 * fixture makes a new folder the current directory before each test and removes it afterwards.
 */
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
  // 0x81 begins a two-byte character whose second byte is absent; it alone becomes '?' and the 'a'
  // stays.
  EXPECT_EQ(SjisToUtf8(std::string("a\x81", 2)), "a?");
  // The literal is in two pieces because 'b' is a hex digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(Utf8ToSjis("\xff" "b"), "?b");
}

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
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

TEST_F(PathsTest, AtomicWriteReplacesTheFile) {
  ASSERT_TRUE(WriteFileAtomically("state.dat", "first"));
  ASSERT_TRUE(WriteFileAtomically("state.dat", "second"));
  std::string back;
  ASSERT_TRUE(ReadWholeFile("state.dat", back));
  EXPECT_EQ(back, "second");
}

}  // namespace
}  // namespace qandor
