// The platform of the fuzz targets: no window and no input, a clock that
// moves on with every sleep, and a budget of sleeps after which the run ends
// (ProgramExit), so no input can wait or loop for ever. Programs that a
// script names (`winexec`, `shell`) are never started.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "core/ProgramExit.h"

namespace qandor {

class NullPlatform : public Platform {
 public:
  // Each Sleep(ms) advances the clock by ms * msFactor + 1.
  NullPlatform(uint32_t msFactor, int maxSleeps) : msFactor_(msFactor), maxSleeps_(maxSleeps) {}

  uint32_t Now() override { return now_; }
  void Sleep(uint32_t ms) override {
    now_ += ms * msFactor_ + 1;
    if (++sleeps_ > maxSleeps_) throw ProgramExit{0};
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
  bool LaunchProgram(const std::vector<std::string>&, const std::vector<std::string>&) override {
    return false;
  }

 private:
  uint32_t msFactor_;
  int maxSleeps_;
  uint32_t now_ = 0;
  int sleeps_ = 0;
};

}  // namespace qandor
