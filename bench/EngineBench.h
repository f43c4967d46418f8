// What the engine benchmarks share: a platform that counts statements and
// ends the run after a budget of them, and a script loaded from a string.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "script/Labels.h"
#include "app/MainLoop.h"
#include "core/ScriptState.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"

namespace qandor {

// Counts statements through the main loop's one StatementSlice per statement
// and ends the run after `budget` of them. It never yields the processor, so
// this is the engine alone, without any backend's slice.
class CountingPlatform : public Platform {
 public:
  uint32_t now = 0;
  int64_t statements = 0;
  int64_t budget = INT64_MAX;

  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override { now += ms; }
  void StatementSlice() override {
    if (++statements > budget) throw ProgramExit{0};
  }
  bool PeekMessage(Message&, bool, uint32_t) override { return false; }
  void RemoveMessages(uint32_t) override {}
  void PostMessage(const Message&) override {}
  void SetTimer(uint32_t, uint32_t) override {}
  void KillTimer(uint32_t) override {}
  bool IsKeyDown(int) override { return false; }
  bool IsForeground() override { return true; }
  Point GetPointer() override { return {}; }
  void SetPointer(int, int) override {}
  void SetScreenSize(int, int) override {}
  void Present(const PixelView&, const Rect&) override {}
  void SetTitle(const std::string&) override {}
  bool SetFullScreen(bool) override { return true; }
  void Minimize() override {}
  void ShowWindow() override {}
  MessageBoxAnswer ShowMessageBox(const std::string&, const std::string&, MessageBoxKind,
                                  MessageBoxIcon) override {
    return MessageBoxAnswer::Ok;
  }
};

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
