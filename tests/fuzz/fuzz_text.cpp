// Feeds arbitrary bytes to the text window: the first byte picks settings
// (vertical text, ruby room, clickstr, skip mode, a small grid), the rest is
// split at line feeds into text segments for ShowText. A run ends at the
// first fatal error; the platform ends it after a fixed number of sleeps, so
// no wait can last for ever.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TestPlatforms.h"
#include "app/WiredInterpreter.h"
#include "commands/TextOutput.h"
#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/Platform.h"
#include "script/ErrorReport.h"
#include "tests/fuzz/FuzzFolder.h"
#include "text/TextWindow.h"

using namespace qandor;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeFuzzFolder("text");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::InFuzzFolder folder;
  test::NullPlatform platform(97, 5000);
  WiredInterpreter in(platform);
  in.shell.screenWidth = 160;
  in.shell.screenHeight = 120;
  CreateScreenSurfaces(in.graphics, 160, 120);
  in.script.text = "*start\n";
  try {
    ResetText(in);
    TextWindow& w = in.text.window;
    const uint8_t flags = data[0];
    w.verticalPending = flags & 1;
    w.rubyOn = (flags >> 1) & 1;
    if (flags & 4) w.clickStr = "\x81\x42\x81\x41";  // 。、
    w.clickStrLines = (flags >> 3) & 1;
    in.text.skipMode = (flags >> 4) & 1;
    w.textSpeed = (flags >> 5) & 1 ? 3 : 0;
    w.columns = 6, w.rows = 4, w.fontWidth = w.fontHeight = 12;
    w.pitchX = 14, w.pitchY = 16, w.textX = 4, w.textY = 8;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t start = 0;
    while (start <= rest.size()) {
      size_t end = rest.find('\n', start);
      if (end == std::string::npos) end = rest.size();
      ShowText(in, rest.substr(start, end - start));
      start = end + 1;
    }
  } catch (const FatalError& error) {
    (void)error.composed.size();
  } catch (const ProgramExit&) {
  }
  return 0;
}
