// Feeds arbitrary bytes as the script text through label collection, the
// define pass and the normal pass. A run ends at the first fatal error or
// ProgramExit; the platform ends it after a fixed number of statements, so no
// input can loop for ever.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/Platform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "script/MainLoop.h"
#include "shell/Interpreter.h"
#include "shell/ProgramExit.h"

namespace {

using namespace qandor;

class NullPlatform : public Platform {
 public:
  uint32_t now = 0;
  int sleeps = 0;

  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override {
    now += ms + 1;
    if (++sleeps > 20000) throw ProgramExit{0};
  }
  bool PeekMessage(Message&, bool, uint32_t) override { return false; }
  void RemoveMessages(uint32_t) override {}
  void PostMessage(const Message&) override {}
  void SetTimer(uint32_t, uint32_t) override {}
  void KillTimer(uint32_t) override {}
  bool IsKeyDown(int) override { return false; }
  bool IsForeground() override { return true; }
  Point GetPointer() override { return {}; }
  void SetPointer(int, int) override {}
  void SetScreenSize(int, int) override {}
  void Present(const PixelView&, const Rect&) override {}
  void SetTitle(const std::string&) override {}
  bool SetFullScreen(bool) override { return true; }
  void Minimize() override {}
  void ShowWindow() override {}
  MessageBoxAnswer ShowMessageBox(const std::string&, const std::string&, MessageBoxKind kind,
                                  MessageBoxIcon) override {
    return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
  }
  std::optional<std::string> AskInput(const InputDialogRequest&) override { return std::nullopt; }
  // Scripts may name any program (`winexec`, `shell`): none is started.
  bool LaunchProgram(const std::vector<std::string>&, const std::vector<std::string>&) override {
    return false;
  }
};

void Run(Interpreter& in, int definePass) {
  try {
    if (!definePass) {
      if (FindLabel(in, "start")) JumpToLabel(in, "start");
      else in.script.position = 0;
    }
    RunMainLoop(in, definePass);
  } catch (const FatalError& error) {
    (void)error.composed.size();
  } catch (const ProgramExit&) {
  }
}

}  // namespace

// The file commands (`filecreate`, `fileremove`) work in the current
// directory: each run works in an empty folder of the fuzzer's own, removed at
// exit (the commands make files only, no folders). The fuzzer itself keeps
// its directory for the corpus and crash files. The folder is in memory when
// /dev/shm exists: `filecreate` syncs each file it writes, and on a disk a
// script that loops over it would slow the fuzzer to a few runs a second.
static char fuzzFolder[] = "/dev/shm/qandor-fuzz-script-XXXXXX";
static char fuzzFolderOnDisk[] = "/tmp/qandor-fuzz-script-XXXXXX";
static int fuzzerDirectory = -1;

static void RemoveFuzzFolder() {
  if (DIR* dir = opendir(fuzzFolder)) {
    while (dirent* entry = readdir(dir)) unlinkat(dirfd(dir), entry->d_name, 0);
    closedir(dir);
  }
  rmdir(fuzzFolder);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzerDirectory = open(".", O_RDONLY | O_DIRECTORY);
  if (fuzzerDirectory < 0) std::abort();
  if (!mkdtemp(fuzzFolder)) {
    if (!mkdtemp(fuzzFolderOnDisk)) std::abort();
    std::strcpy(fuzzFolder, fuzzFolderOnDisk);
  }
  std::atexit(RemoveFuzzFolder);
  return 0;
}

struct InFuzzFolder {
  InFuzzFolder() {
    if (chdir(fuzzFolder) != 0) std::abort();
  }
  ~InFuzzFolder() {
    if (fchdir(fuzzerDirectory) != 0) std::abort();
  }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InFuzzFolder folder;
  NullPlatform platform;
  Interpreter in(platform);
  in.script.text.assign(reinterpret_cast<const char*>(data), size);
  in.script.numberedText = 1;
  in.script.fileEndOffsets.fill(kMissingFileEnd);
  in.script.fileEndOffsets[0] = static_cast<int32_t>(size);
  in.persist.readMarks.assign(size / 8 + 1, 0);
  try {
    CollectLabels(in);
  } catch (const FatalError&) {
    return 0;
  }
  Run(in, 1);
  in.shell.defineResetFlag = 0;
  Run(in, 0);
  return 0;
}
