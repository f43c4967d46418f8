// Feeds arbitrary bytes as the normal pass of a game with a small screen, so
// that the picture, sprite and effect commands run on whatever arguments the
// bytes give. The seed corpus (corpus/pictures) holds scripts of these
// commands. The platform ends each run after a fixed number of sleeps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "graphics/GraphicsState.h"
#include "graphics/ScreenReset.h"
#include "platform/Platform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "script/MainLoop.h"
#include "shell/Interpreter.h"
#include "shell/ProgramExit.h"
#include "tests/fuzz/NullPlatform.h"

using namespace qandor;

// Pictures are looked up (and author tools write) in the current directory:
// each run works in a folder of the fuzzer's own, emptied at exit; the
// fuzzer itself keeps its directory for the corpus and crash files.
static char fuzzFolder[] = "/tmp/qandor-fuzz-pictures-XXXXXX";
static int fuzzerDirectory = -1;

static void RemoveFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(fuzzFolder, ignored);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzerDirectory = open(".", O_RDONLY | O_DIRECTORY);
  if (fuzzerDirectory < 0 || !mkdtemp(fuzzFolder)) std::abort();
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
  in.shell.screenWidth = 64;
  in.shell.screenHeight = 48;
  CreateScreenSurfaces(in.graphics, 64, 48);
  ResetGraphics(in);
  in.script.text = "*start\n";
  in.script.text.append(reinterpret_cast<const char*>(data), size);
  in.script.numberedText = 1;
  in.script.fileEndOffsets.fill(kMissingFileEnd);
  in.script.fileEndOffsets[0] = static_cast<int32_t>(in.script.text.size());
  in.persist.readMarks.assign(in.script.text.size() / 8 + 1, 0);
  try {
    CollectLabels(in);
    JumpToLabel(in, "start");
    RunMainLoop(in, 0);
  } catch (const FatalError& error) {
    (void)error.composed.size();
  } catch (const ProgramExit&) {
  }
  return 0;
}
