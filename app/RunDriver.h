// Runs one game from start to end: moves to the game folder, refuses a second
// run on it, makes the work folder, runs the initialisation cycles, reports a
// fatal error, runs the shutdown and writes the requested outputs.
#pragma once

#include <functional>
#include <string>

#include "app/CommandLine.h"

namespace qandor {

struct Interpreter;
struct FatalError;
class Platform;

// Exit statuses of the program.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitRefused = 1;  // refused start or bad options
inline constexpr int kExitFatalError = 2;

struct RunOutputs {
  std::string dumpVarsFile;  // absolute paths, empty = not wanted
  std::string screenshotFile;
  bool errorsInMessageBox = false;  // also show a fatal error in a message box
  // Runs before a fatal error is shown: the instance lock is released there,
  // so that the game can be started again while the message is on screen.
  std::function<void()> beforeErrorReport;
};

// Runs the initialisation cycles until the game ends, then the shutdown, and
// writes the outputs (also after a fatal error). Returns the exit status.
int RunInterpreter(Interpreter& in, const RunOutputs& outputs);

// The whole run on `platform`. `prepare` is called once the interpreter
// exists (the backend's hooks are set there). Paths in `options` must be
// absolute or relative to the current directory at the call.
int RunProgram(const RunOptions& options, Platform& platform, bool errorsInMessageBox,
               const std::function<void(Interpreter&)>& prepare);

// The headless backend: reads the replay, runs, returns the exit status.
int RunHeadless(const RunOptions& options);

// Writes the display surface (black at the screen size when there is none yet).
bool WriteScreenshot(const Interpreter& in, const std::string& path);
// Title on its own line, then the composed message, as UTF-8.
std::string FatalErrorText(const FatalError& error);

}  // namespace qandor
