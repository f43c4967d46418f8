// The platforms of the unit tests, the benchmarks and the fuzz targets, in
// one place. None has a window or devices; each keeps only the state its
// users look at:
//   StubPlatform      does nothing; a clock that stands still.
//   CountingPlatform  counts statements and ends the run after a budget.
//   NullPlatform      a clock moved by sleeps and a budget of sleeps.
//   FakePlatform      a virtual clock, a message queue, the boxes shown.
//   ScheduledPlatform FakePlatform with messages due at chosen times and keys.
//   WindowPlatform    FakePlatform keeping what was presented as the window.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ProgramExit.h"
#include "platform/Platform.h"

namespace qandor::test {

// Every call does nothing: no input, no timers, message boxes answered Ok.
class StubPlatform : public Platform {
 public:
  uint32_t Now() override { return 0; }
  void Sleep(uint32_t) override {}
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

// Counts statements through the main loop's one StatementSlice per statement
// and ends the run after `budget` of them. It never yields the processor, so
// a benchmark measures the engine alone, without any backend's slice.
class CountingPlatform : public StubPlatform {
 public:
  uint32_t now = 0;
  int64_t statements = 0;
  int64_t budget = INT64_MAX;

  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override { now += ms; }
  void StatementSlice() override {
    if (++statements > budget) throw ProgramExit{0};
  }
};

// The platform of the fuzz targets: a clock that moves on with every sleep,
// and a budget of sleeps after which the run ends (ProgramExit), so no input
// can wait or loop for ever. Programs that a script names (`winexec`,
// `shell`) are never started, and questions are answered No.
class NullPlatform : public StubPlatform {
 public:
  // Each Sleep(ms) advances the clock by ms * msFactor + 1.
  NullPlatform(uint32_t msFactor, int maxSleeps) : msFactor_(msFactor), maxSleeps_(maxSleeps) {}

  uint32_t Now() override { return now_; }
  void Sleep(uint32_t ms) override {
    now_ += ms * msFactor_ + 1;
    if (++sleeps_ > maxSleeps_) throw ProgramExit{0};
  }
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

class FakePlatform : public StubPlatform {
 public:
  uint32_t now = 0;
  std::deque<Message> queue;
  int sleepCalls = 0;
  int sleepLimit = -1;      // throw ProgramExit{99} after this many Sleep calls (-1: never)
  uint32_t msPerYield = 0;  // virtual time a Sleep(0) takes
  int screenWidth = 0, screenHeight = 0;
  std::vector<std::string> messageBoxes;  // UTF-8 texts

  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override {
    now += ms == 0 ? msPerYield : ms;
    if (sleepLimit >= 0 && ++sleepCalls > sleepLimit) throw ProgramExit{99};
  }
  bool PeekMessage(Message& out, bool remove, uint32_t id = 0) override {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (id != 0 && it->id != id) continue;
      out = *it;
      if (remove) queue.erase(it);
      return true;
    }
    return false;
  }
  void RemoveMessages(uint32_t id) override {
    std::erase_if(queue, [id](const Message& m) { return m.id == id; });
  }
  void PostMessage(const Message& message) override { queue.push_back(message); }
  void SetScreenSize(int width, int height) override {
    screenWidth = width;
    screenHeight = height;
  }
  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string&, MessageBoxKind,
                                  MessageBoxIcon) override {
    messageBoxes.push_back(text);
    return MessageBoxAnswer::Ok;
  }
};

// Messages that arrive at a chosen virtual time (as the replay file delivers
// them), a key state and the captions of the message boxes.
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
  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind,
                                  MessageBoxIcon icon) override {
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

// A window pixel, blue first.
using Bgr = std::array<uint8_t, 3>;

// Keeps what was presented as the window's contents.
class WindowPlatform : public FakePlatform {
 public:
  int width = 0, height = 0;
  std::vector<Bgr> window;  // rows top-down
  std::vector<Rect> presented;
  bool keepFrames = false;
  std::vector<std::vector<Bgr>> frames;  // the window after each present, when kept

  void Resize(int w, int h) {
    width = w, height = h;
    window.assign(static_cast<size_t>(w) * h, Bgr{0, 0, 0});
  }
  void Present(const PixelView& picture, const Rect& r) override {
    presented.push_back(r);
    for (int y = std::max(r.top, 0); y <= std::min(r.bottom, height - 1); ++y)
      for (int x = std::max(r.left, 0); x <= std::min(r.right, width - 1); ++x) {
        const uint8_t* p =
            picture.bits + static_cast<size_t>(picture.height - 1 - y) * picture.stride + 3 * x;
        window[static_cast<size_t>(y) * width + x] = Bgr{p[0], p[1], p[2]};
      }
    if (keepFrames) frames.push_back(window);
  }
  // Drawn straight into the window (`blt`, `grptest`), cut to its size.
  void DrawToWindow(const PixelView& picture, int x, int y) override {
    for (int py = 0; py < picture.height; ++py)
      for (int px = 0; px < picture.width; ++px) {
        const long long wx = static_cast<long long>(x) + px, wy = static_cast<long long>(y) + py;
        if (wx < 0 || wy < 0 || wx >= width || wy >= height) continue;
        const uint8_t* p =
            picture.bits + static_cast<size_t>(picture.height - 1 - py) * picture.stride + 3 * px;
        window[static_cast<size_t>(wy) * width + static_cast<size_t>(wx)] = Bgr{p[0], p[1], p[2]};
      }
  }
  Bgr At(int x, int y) const { return window[static_cast<size_t>(y) * width + x]; }
};

}  // namespace qandor::test
