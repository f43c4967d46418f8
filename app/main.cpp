// Entry point: parses the command line, picks the backend and runs the game.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RunDriver.h"
#include "app/WindowedRun.h"

int main(int argc, char** argv) {
  qandor::RunOptions options;
  std::string error;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!qandor::ParseCommandLine(args, options, error)) {
    std::fprintf(stderr, "qandor: %s\n%s", error.c_str(), qandor::UsageText());
    return qandor::kExitRefused;
  }
  if (options.showVersion) {
    std::fputs(qandor::VersionText(), stdout);
    return qandor::kExitNormal;
  }
  if (options.showHelp) {
    std::fputs(qandor::UsageText(), stdout);
    return qandor::kExitNormal;
  }
  try {
    if (options.headless) return qandor::RunHeadless(options);
    return qandor::RunWindowed(options);
  } catch (const std::bad_alloc&) {
    // Only before the run starts (a run reports its own and shuts down).
    std::fputs("qandor: out of memory\n", stderr);
    return qandor::kExitFatalError;
  }
}
