// Runs small scripts through the main loop for the command tests: the fake
// platform of the script tests, plus messages that arrive at a chosen virtual
// time (as the replay file delivers them) and a key state.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/Encoding.h"
#include "script/Labels.h"
#include "app/MainLoop.h"
#include "script/ScriptLoader.h"
#include "../script/ScriptFixture.h"
#include "app/WiredInterpreter.h"

namespace qandor::test {

class ScheduledPlatform : public FakePlatform {
 public:
  std::multimap<uint32_t, Message> scheduled;  // delivered when `now` reaches the key
  std::set<int> keysDown;
  bool foreground = true;
  std::vector<std::string> captions;  // UTF-8 captions of the message boxes
  uint32_t statementMs = 0;           // virtual time each statement's Sleep(0) takes

  void At(uint32_t time, Message message) { scheduled.emplace(time, message); }
  void ClickAt(uint32_t time) { At(time, {WM_LBUTTONUP, 0, MakeLParam(10, 10)}); }

  uint32_t Now() override {
    Deliver();
    return now;
  }
  void Sleep(uint32_t ms) override {
    FakePlatform::Sleep(ms);
    if (ms == 0) now += statementMs;
  }
  bool PeekMessage(Message& out, bool remove, uint32_t id = 0) override {
    Deliver();
    return FakePlatform::PeekMessage(out, remove, id);
  }
  void RemoveMessages(uint32_t id) override {
    Deliver();
    FakePlatform::RemoveMessages(id);
  }
  bool IsKeyDown(int key) override { return keysDown.count(key) != 0; }
  bool IsForeground() override { return foreground; }
  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                  MessageBoxKind kind, MessageBoxIcon icon) override {
    captions.push_back(caption);
    return FakePlatform::ShowMessageBox(text, caption, kind, icon);
  }

 private:
  void Deliver() {
    while (!scheduled.empty() && scheduled.begin()->first <= now) {
      queue.push_back(scheduled.begin()->second);
      scheduled.erase(scheduled.begin());
    }
  }
};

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
