// A small harness for the script engine: a fake platform with a virtual
// clock and a message queue, and helpers that put a script text straight into
// the interpreter and run a reader or the main loop on it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestPlatforms.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/Platform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"

namespace qandor::test {

class ScriptTest : public ::testing::Test {
 protected:
  FakePlatform platform;
  WiredInterpreter in{platform};
  std::vector<std::string> transcript;

  ScriptTest() {
    in.text.transcript = [this](const std::string& segment) { transcript.push_back(segment); };
  }

  // Puts numbered files into the script text exactly as the loader joins
  // them: each file's bytes, then one LF; missing numbers are marked.
  void LoadFiles(const std::map<int, std::string>& files) {
    ScriptState& script = in.script;
    script.text.clear();
    script.numberedText = 1;
    script.scrambledSource.clear();
    for (int number = 0; number < 100; ++number) {
      auto it = files.find(number);
      if (it == files.end()) {
        script.fileEndOffsets[number] = kMissingFileEnd;
        continue;
      }
      script.text += it->second;
      script.fileEndOffsets[number] = static_cast<int32_t>(script.text.size());
      script.text += '\n';
    }
    script.position = 0;
  }
  // One file "0.txt" holding `text`; the labels are collected.
  void Load(const std::string& text) {
    LoadFiles({{0, text}});
    CollectLabels(in);
  }
  // Loads `text` and places the position at its start (for reader tests).
  void Source(const std::string& text) { LoadFiles({{0, text}}); }
  char Rest() const { return in.script.text[in.script.position]; }
  std::string RestOfText() const { return in.script.text.substr(in.script.position); }

  // Runs `action` and returns the fatal error it reported; fails the test when
  // it reported none.
  FatalError ExpectFatal(const std::function<void()>& action) {
    try {
      action();
    } catch (const FatalError& error) {
      return error;
    } catch (const ProgramExit&) {
      ADD_FAILURE() << "the statement budget ran out before an error";
      return FatalError("", "", "");
    }
    ADD_FAILURE() << "expected a fatal error";
    return FatalError("", "", "");
  }

  // Runs the normal pass from `*start` until the script reports an error
  // (normally the end of the script) or `statements` statements have run.
  FatalError RunFromStart(int statements = 10000) {
    JumpToLabel(in, "start");
    platform.sleepLimit = statements;
    return ExpectFatal([this] { RunMainLoop(in, 0); });
  }
};

}  // namespace qandor::test
