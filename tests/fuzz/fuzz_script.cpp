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
#include "tests/fuzz/NullPlatform.h"

using namespace qandor;

namespace {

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
  NullPlatform platform(1, 20000);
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
