// `mousecursor` hands the backend a file it can read: the loose file, or a
// work copy of an archived one that is deleted afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Paths.h"
#include "script/Dispatch.h"
#include "script/Readers.h"
#include "tools/qnatool/ArchiveWriter.h"

namespace qandor {
namespace {

// Runs the mousecursor command against a backend that records which file it was given. The
// recorder reads the file inside SetCursorImage, since a work copy no longer exists once the
// command has finished. The fixture works in a temporary folder with its own work folder, and
// Run() feeds a single script line through ReadName and Dispatch.
class CursorRecorder : public HeadlessPlatform {
 public:
  bool SetCursorImage(const std::string& path) override {
    std::string bytes;
    loaded.push_back(path);
    contents.push_back(ReadWholeFile(path, bytes) ? bytes : "(unreadable)");
    return true;
  }
  void ClearCursorImage() override { ++clears; }
  std::vector<std::string> loaded, contents;
  int clears = 0;
};

struct CursorImageTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(::mkdtemp(folder));
    ASSERT_TRUE(::getcwd(cwd.data(), cwd.size()));
    ASSERT_EQ(::chdir(folder), 0);
    ASSERT_EQ(::mkdir("work", 0700), 0);
    in.shell.workFolder = std::string(folder) + "/work/";
  }
  void TearDown() override {
    // Step out before the folder is removed. getcwd left a zero-terminated path in the 4096-byte
    // string, so c_str() yields just the path.
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    std::string command = std::string("rm -rf ") + folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void Run(const std::string& line) {
    in.script.text = line + "\n";
    in.script.position = 0;
    std::string name;
    ReadName(in, name);
    Dispatch(in, name, 0);
  }

  char folder[32] = "/tmp/qandor-cursorimg-XXXXXX";
  std::string cwd = std::string(4096, '\0');
  // Declared before the interpreter, which is built on it, so that it is constructed first and
  // destroyed last.
  CursorRecorder platform;
  WiredInterpreter in{platform};
};

TEST_F(CursorImageTest, LooseFileGoesToTheBackendAndOffClearsIt) {
  ASSERT_TRUE(WriteFileAtomically("Hand.cur", "loose"));
  // The request differs from the file's name in letter case only and still has to find it.
  Run("mousecursor \"HAND.cur\"");
  ASSERT_EQ(platform.loaded.size(), 1u);
  EXPECT_EQ(platform.contents[0], "loose");
  Run("mousecursor off");
  EXPECT_EQ(platform.clears, 1);
}

TEST_F(CursorImageTest, ArchivedFileIsReadFromAWorkCopyThatIsDeleted) {
  ASSERT_EQ(::mkdir("src", 0700), 0);
  // Kept in src so that no loose hand.cur lies in the current folder and the archive has to supply
  // it.
  ASSERT_TRUE(WriteFileAtomically("src/hand.cur", "archived"));
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(
      CreateArchive("arc.qna", {{"hand.cur", "src/hand.cur"}}, false, PackMethod::Stored, notes, error))
      << error;
  in.archive.archiveMode = 1;
  Run("mousecursor \"hand.cur\"");
  ASSERT_EQ(platform.loaded.size(), 1u);
  EXPECT_EQ(platform.contents[0], "archived");
  EXPECT_EQ(platform.loaded[0].rfind(in.shell.workFolder, 0), 0u) << platform.loaded[0];
  EXPECT_FALSE(PathExists(platform.loaded[0]));
}

}  // namespace
}  // namespace qandor
