/*
 * Prepares a run in an SDL window and hands it to RunProgram. The replay is loaded first and the
 * window opened second; if either fails, a message goes to stderr and kExitRefused is returned
 * without the program being run. The callback given to RunProgram receives the interpreter and
 * joins it to the platform through three picture and dump hooks, an optional time limit and the
 * full-screen command. The hooks resolve their file names against the directory that was current
 * before RunProgram was called.
 */
#include "app/WindowedRun.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "app/RunDriver.h"
#include "app/VariableDump.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/PngWriter.h"
#include "platform/Replay.h"
#include "platform/sdl/SdlPlatform.h"
#include "shell/MenuCommands.h"

namespace qandor {
namespace {

// With base "/home/u", "a.png" becomes "/home/u/a.png"; an absolute or empty path comes back
// unchanged.
std::string Absolute(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return base + "/" + path;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  // On failure the "." keeps joined names relative to whatever directory is current when they are
  // used.
  if (!::getcwd(buffer.data(), buffer.size())) return ".";
  return buffer.data();
}

}  // namespace

int RunWindowed(const RunOptions& options) {
  std::vector<ReplayEvent> events;
  std::string error;
  if (!options.inputFile.empty() && !LoadReplayFile(options.inputFile, events, error)) {
    std::fprintf(stderr, "qandor: %s\n", error.c_str());
    return kExitRefused;
  }
  SdlOptions display;
  display.scale = options.scale;
  display.fullScreen = options.fullScreen;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Open(display, error);
  if (!platform) {
    std::fprintf(stderr,
                 "qandor: %s\nqandor: use --headless to run without a window, or run it under "
                 "xvfb-run\n",
                 error.c_str());
    return kExitRefused;
  }
  std::string startDirectory = CurrentDirectory();
  platform->SetReplay(std::move(events));
  return RunProgram(options, *platform, true, [&](Interpreter& in) {
    SdlPlatform& sdl = *platform;
    // The hooks are stored in the platform, which is declared before startDirectory and so
    // destroyed after it; each therefore holds its own copy of the string.
    sdl.SetShotHook([&in, startDirectory](const std::string& file) {
      if (!WriteScreenshot(in, Absolute(startDirectory, file)))
        std::fprintf(stderr, "qandor: cannot write the screenshot %s\n", file.c_str());
    });
    sdl.SetDumpHook([&in, startDirectory](const std::string& file) {
      if (!WriteVariableDump(in.vars, Absolute(startDirectory, file)))
        std::fprintf(stderr, "qandor: cannot write the variable dump %s\n", file.c_str());
    });
    sdl.SetWindowShotHook([&sdl, startDirectory](const std::string& file) {
      if (!WritePng(Absolute(startDirectory, file), sdl.WindowContents()))
        std::fprintf(stderr, "qandor: cannot write the window picture %s\n", file.c_str());
    });
    // The limit ends the run by throwing ProgramExit with kExitNormal, so it counts as a normal
    // exit.
    if (options.untilMs) sdl.SetTimeLimit(*options.untilMs, [] { throw ProgramExit{kExitNormal}; });
    // The engine's own full-screen command, so its state and the menu's
    // radio items agree with the window from the first message on.
    if (options.fullScreen) in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(kMenuFullScreen), 0});
  });
}

}  // namespace qandor
