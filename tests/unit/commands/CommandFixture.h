// Runs small scripts through the main loop for the command tests: the fake
// platform of the script tests, plus messages that arrive at a chosen virtual
// time (as the replay file delivers them) and a key state.
#pragma once

#include <map>
#include <set>
#include <string>

#include "../script/ScriptFixture.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "platform/Encoding.h"
#include "script/Labels.h"
#include "script/ScriptLoader.h"

namespace qandor::test {

class CommandTest : public ::testing::Test {
 protected:
  ScheduledPlatform platform;
  WiredInterpreter in{platform};
  int exitStatus = -1;  // of the ProgramExit that ended Run: 0 for `end`, 99 out of budget

  // Runs `body` from `*start` in the normal pass; the script ends with `end`.
  // `sleeps` bounds the run (every wait step and statement yield sleeps).
  void Run(const std::string& body, int sleeps = 200000) {
    try {
      RunOrThrow(body, sleeps);
    } catch (const FatalError& error) {
      ADD_FAILURE() << SjisToUtf8(error.composed) << "\nin the script:\n" << body;
    }
  }

  void RunOrThrow(const std::string& body, int sleeps = 200000) {
    Load("*start\n" + body + "\nend\n");
    JumpToLabel(in, "start");
    platform.sleepLimit = sleeps;
    try {
      RunMainLoop(in, 0);
    } catch (const ProgramExit& exit) {
      exitStatus = exit.status;
    }
  }

  // Runs `body` and returns the error it reported.
  FatalError RunError(const std::string& body) {
    try {
      RunOrThrow(body);
    } catch (const FatalError& error) {
      return error;
    }
    ADD_FAILURE() << "expected an error from: " << body;
    return FatalError("", "", "");
  }

  void Load(const std::string& text) {
    in.script.text = text;
    in.script.numberedText = 1;
    in.script.fileEndOffsets.fill(kMissingFileEnd);
    in.script.fileEndOffsets[0] = static_cast<int32_t>(text.size());
    in.script.text += '\n';
    in.script.position = 0;
    CollectLabels(in);
  }

  int32_t Num(int n) const { return in.vars.numbers[n]; }
  const std::string& Str(int n) const { return in.vars.strings[n]; }
};

}  // namespace qandor::test
