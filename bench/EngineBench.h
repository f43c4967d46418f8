// What the engine benchmarks share: a platform that counts statements and
// ends the run after a budget of them, and a script loaded from a string.
#pragma once

#include <cstdint>
#include <string>

#include "TestPlatforms.h"
#include "app/MainLoop.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "core/ScriptState.h"
#include "platform/Platform.h"
#include "script/Labels.h"

namespace qandor {

using test::CountingPlatform;

// The text as the script of file 0, with its labels collected.
inline void LoadText(Interpreter& in, const std::string& text) {
  in.script.text = text;
  in.script.numberedText = 1;
  in.script.fileEndOffsets.fill(kMissingFileEnd);
  in.script.fileEndOffsets[0] = static_cast<int32_t>(text.size());
  CollectLabels(in);
}

// Runs the script from `*start` for `statements` statements of the platform.
inline void RunStatements(Interpreter& in, CountingPlatform& platform, int64_t statements) {
  platform.statements = 0;
  platform.budget = statements;
  JumpToLabel(in, "start");
  try {
    RunMainLoop(in, 0);
  } catch (const ProgramExit&) {
  }
}

}  // namespace qandor
