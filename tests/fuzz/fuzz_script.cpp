// Feeds arbitrary bytes as the script text through label collection, the
// define pass and the normal pass. A run ends at the first fatal error or
// ProgramExit; the platform ends it after a fixed number of statements, so no
// input can loop for ever.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestPlatforms.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/Platform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "tests/fuzz/FuzzFolder.h"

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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeFuzzFolder("script");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InFuzzFolder folder;
  test::NullPlatform platform(1, 20000);
  WiredInterpreter in(platform);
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
