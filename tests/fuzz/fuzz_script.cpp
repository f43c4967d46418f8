// Feeds arbitrary bytes as the script text through label collection, the
// define pass and the normal pass. A run ends at the first fatal error or
// ProgramExit; the platform ends it after a fixed number of statements, so no
// input can loop for ever.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "script/MainLoop.h"
#include "shell/Interpreter.h"
#include "shell/ProgramExit.h"

namespace {

using namespace qandor;

class NullPlatform : public Platform {
 public:
  uint32_t now = 0;
  int sleeps = 0;

  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override {
    now += ms + 1;
    if (++sleeps > 20000) throw ProgramExit{0};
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
  MessageBoxAnswer ShowMessageBox(const std::string&, const std::string&, MessageBoxKind kind,
                                  MessageBoxIcon) override {
    return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
  }
  std::optional<std::string> AskInput(const InputDialogRequest&) override { return std::nullopt; }
};

void Run(Interpreter& in, int definePass) {
  try {
    if (!definePass) {
      if (FindLabel(in, "start")) JumpToLabel(in, "start");
      else in.script.position = 0;
    }
    RunMainLoop(in, definePass);
  } catch (const FatalError& error) {
    (void)error.composed.size();
  } catch (const ProgramExit&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NullPlatform platform;
  Interpreter in(platform);
  in.script.text.assign(reinterpret_cast<const char*>(data), size);
  in.script.numberedText = 1;
  in.script.fileEndOffsets.fill(kMissingFileEnd);
  in.script.fileEndOffsets[0] = static_cast<int32_t>(size);
  in.persist.readMarks.assign(size / 8 + 1, 0);
  try {
    CollectLabels(in);
  } catch (const FatalError&) {
    return 0;
  }
  Run(in, 1);
  in.shell.defineResetFlag = 0;
  Run(in, 0);
  return 0;
}
