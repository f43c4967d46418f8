// Feeds arbitrary bytes as the normal pass of a game with a small screen, so
// that the picture, sprite and effect commands run on whatever arguments the
// bytes give. The seed corpus (corpus/pictures) holds scripts of these
// commands. The platform ends each run after a fixed number of sleeps.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPlatforms.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "graphics/ScreenReset.h"
#include "platform/Platform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "tests/fuzz/FuzzFolder.h"

using namespace qandor;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeFuzzFolder("pictures");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InFuzzFolder folder;
  test::NullPlatform platform(1, 20000);
  WiredInterpreter in(platform);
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
