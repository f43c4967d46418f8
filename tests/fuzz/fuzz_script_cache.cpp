// Runs arbitrary bytes as the script twice: as usual, where statements run
// again use what the decode cache kept, and with the debug window open, where
// every statement is read anew. Both runs must end alike: the same error
// (title, message, location and context), the same variables and arrays,
// script position, call stack and read marks. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "TestPlatforms.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "tests/fuzz/FuzzFolder.h"

using namespace qandor;

namespace {

struct Ending {
  std::string error;  // title, message and composed text; empty for an exit
  std::vector<int32_t> numbers;
  std::vector<std::string> strings;
  std::vector<int32_t> arrays;  // number, maxima and data of each array in turn
  int32_t position = 0;
  int callDepth = 0;
  std::vector<uint8_t> readMarks;

  bool operator==(const Ending&) const = default;
};

// The files a run's commands wrote must not be there for the other run.
void EmptyCurrentFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

void RunPass(Interpreter& in, int definePass, std::string& error) {
  try {
    if (!definePass) {
      if (FindLabel(in, "start")) JumpToLabel(in, "start");
      else in.script.position = 0;
    }
    RunMainLoop(in, definePass);
  } catch (const FatalError& fatal) {
    error = fatal.title + "\n" + fatal.message + "\n" + fatal.composed;
  } catch (const ProgramExit&) {
  }
}

Ending Run(const uint8_t* data, size_t size, bool readAnew) {
  EmptyCurrentFolder();
  test::NullPlatform platform(1, 4000);
  WiredInterpreter in(platform);
  in.script.runsBeforeKeepingStatements = 2;  // loops of fuzz inputs are short
  in.script.text.assign(reinterpret_cast<const char*>(data), size);
  in.script.numberedText = 1;
  in.script.fileEndOffsets.fill(kMissingFileEnd);
  in.script.fileEndOffsets[0] = static_cast<int32_t>(size);
  in.script.debugWindowOpen = readAnew ? 1 : 0;
  in.persist.readMarks.assign(size / 8 + 1, 0);
  Ending ending;
  try {
    CollectLabels(in);
  } catch (const FatalError&) {
    return ending;
  }
  RunPass(in, 1, ending.error);
  if (ending.error.empty()) {
    in.shell.defineResetFlag = 0;
    RunPass(in, 0, ending.error);
  }
  const VariableState& vars = in.vars;
  ending.numbers.assign(vars.numbers.begin(), vars.numbers.end());
  ending.strings.assign(vars.strings.begin(), vars.strings.end());
  for (const ArrayEntry& array : vars.arrays) {
    ending.arrays.push_back(array.number);
    ending.arrays.insert(ending.arrays.end(), array.maxima.begin(), array.maxima.end());
    ending.arrays.insert(ending.arrays.end(), array.data.begin(), array.data.end());
  }
  ending.position = in.script.position;
  ending.callDepth = in.script.callDepth;
  ending.readMarks = in.persist.readMarks;
  return ending;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeFuzzFolder("script_cache");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InFuzzFolder folder;
  // `date` and `time` read the wall clock, which may move on between the two
  // runs: a difference counts only when a second pair of runs shows it too.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (Run(data, size, false) == Run(data, size, true)) return 0;
  }
  std::fprintf(stderr, "the kept readings and a reading anew ended differently\n");
  std::abort();
}
