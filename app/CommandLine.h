// The program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qandor {

struct RunOptions {
  std::string gameDir = ".";
  bool headless = false;
  std::string inputFile;  // replay file
  std::optional<uint32_t> untilMs;
  std::string dumpVarsFile;
  std::string transcriptFile;
  std::string traceFile;  // the debug window's trace (headless: else standard error)
  std::string screenshotFile;
  std::string audioOutFile;  // headless: everything mixed, as a WAV file
  bool fullScreen = false;   // SDL backend
  int scale = 0;             // SDL backend; 0 = fit the window
  bool showHelp = false;
  bool showVersion = false;
};

// Parses argv[1..]. Returns false with `error` set for an unknown option, a
// missing or bad value, or more than one game folder.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& options, std::string& error);
const char* UsageText();
// The program's name and version, one line.
const char* VersionText();

}  // namespace qandor
