// Removing stale temporary files of the state files at start, also in the fallback folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "persist/GlobalState.h"
#include "persist/StateFiles.h"
#include "platform/Paths.h"
#include "platform/TemporaryFiles.h"

namespace qandor {
namespace {

class TemporaryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/qandor-temps-XXXXXX";
    ASSERT_TRUE(::mkdtemp(templ));
    folder_ = templ;
  }
  void TearDown() override {
    std::string cmd = "rm -rf " + folder_;
    (void)std::system(cmd.c_str());
  }
  std::string Put(const std::string& name) {
    std::string path = folder_ + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, "x"));
    return path;
  }
  std::string folder_;
};

TEST_F(TemporaryFilesTest, RecognisesOnlyItsOwnPattern) {
  const std::pair<const char*, bool> cases[] = {
      {"gloval.sav.tmpAb12Cd", true},  {"gloval.sav.tmpAb12C", false}, {"gloval.sav.tmpAb12Cde", false},
      {"gloval.sav.tmpAb-2Cd", false}, {"gloval.sav", false},          {"gloval.sa.tmpAb12Cd", false},
      {"xgloval.sav.tmpAb12Cd", false}};
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(IsTemporaryNameOf(name, "gloval.sav"), expected) << name;
}

// What a killed run leaves (an unlocked temporary file) goes at the next
// start; a file being written now (locked), other names, and links stay.
TEST_F(TemporaryFilesTest, StaleStateTemporariesAreRemovedAtStart) {
  std::string stale[] = {Put("gloval.sav.tmpAAAAAA"), Put("kidoku.dat.tmp123456"), Put("envdata.tmpzzzzzz"),
                         Put("SAVE12.DAT.tmpQwErTy"), Put("Qnllog.dat.tmpabcdef")};
  // Each of these misses by one detail: no suffix, a name that is not a state file, a save file
  // without a number, or seven characters instead of six.
  std::string kept[] = {Put("gloval.sav"), Put("notes.txt.tmpAAAAAA"), Put("save.dat.tmpAAAAAA"),
                        Put("gloval.sav.tmpAAAAAAA"), Put("arc.qna.tmpAAAAAA")};
  std::string busy = Put("envdata.tmpBBBBBB");
  int busyFd = ::open(busy.c_str(), O_RDONLY);
  // A flock lock belongs to the open file, so it also blocks a second open in this same process.
  // The descriptor must stay open until the checks are done, as closing it drops the lock.
  ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);
  std::string outside = Put("outside");
  // LINKED has six valid characters, so the name alone would qualify; the file it points to must
  // survive.
  ASSERT_EQ(::symlink(outside.c_str(), (folder_ + "/kidoku.dat.tmpLINKED").c_str()), 0);
  // Nobody holds the other end of this FIFO, so a removal that opened it in the ordinary blocking
  // way would hang here.
  ASSERT_EQ(::mkfifo((folder_ + "/gloval.sav.tmpFIFO00").c_str(), 0600), 0);

  RemoveStaleStateTemporaries(folder_);
  for (const std::string& path : stale) EXPECT_FALSE(PathExists(path)) << path;
  for (const std::string& path : kept) EXPECT_TRUE(PathExists(path)) << path;
  EXPECT_TRUE(PathExists(busy));
  EXPECT_TRUE(PathExists(outside));
  ::close(busyFd);
}

// A game once run from a read-only folder keeps its state files in the data
// folder: what a killed run left there goes at the next start as well.
TEST_F(TemporaryFilesTest, StaleTemporariesOfTheFallbackFolderAreRemovedToo) {
  const std::string game = folder_ + "/game";
  ASSERT_EQ(::mkdir(game.c_str(), 0700), 0);
  // Must be set before FallbackStateFolder is called and stay set through the removal, so that
  // both arrive at the same place inside the test folder.
  setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
  const std::string fallback = FallbackStateFolder(game);
  ASSERT_EQ(std::system(("mkdir -p '" + fallback + "'").c_str()), 0);
  const std::string stale = fallback + "/save3.dat.tmpAb12Cd";
  const std::string kept = fallback + "/save3.dat";
  ASSERT_TRUE(WriteFileAtomically(stale, "x"));
  ASSERT_TRUE(WriteFileAtomically(kept, "x"));
  // Gets only the game folder and has to find the fallback folder by itself.
  RemoveStaleStateTemporaries(game);
  EXPECT_FALSE(PathExists(stale));
  EXPECT_TRUE(PathExists(kept));
  unsetenv("XDG_DATA_HOME");
}

TEST_F(TemporaryFilesTest, ANameOfOneFileRemovesOnlyThatFilesTemporaries) {
  std::string mine = Put("arc.qna.tmpAAAAAA");
  std::string other = Put("arc1.qna.tmpAAAAAA");
  // The result is the number of files removed; arc1.qna differs by a single character and must not
  // be counted.
  EXPECT_EQ(RemoveStaleTemporaries(folder_ + "/arc.qna"), 1);
  EXPECT_FALSE(PathExists(mine));
  EXPECT_TRUE(PathExists(other));
}

}  // namespace
}  // namespace qandor
