// The backend without a window or devices. Its clock is virtual: Sleep(ms)
// only advances it, so long waits take no real time and every run is
// deterministic. Statements cost virtual time too (StatementSlice), so a
// loop that never waits still reaches a time limit. Input comes from a replay (platform/Replay.h); window
// timers tick in virtual time; message boxes and the input dialog are answered from the replay, and an
// unanswered one is printed to standard error.
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/Platform.h"
#include "platform/Replay.h"
#include "platform/TimerTable.h"
#include "platform/WavWriter.h"
#include "platform/WindowPicture.h"

namespace qandor {

class HeadlessPlatform : public Platform, private ReplayTarget {
 public:
  // The virtual running time of statements: 1 ms per this many.
  static constexpr uint32_t kStatementsPerMs = 1000;

  HeadlessPlatform();

  void SetReplay(std::vector<ReplayEvent> events) { player_ = ReplayPlayer(std::move(events)); }
  // Called once when virtual time reaches `ms`; the hook normally ends the run.
  void SetTimeLimit(uint32_t ms, std::function<void()> hook);
  void SetShotHook(std::function<void(const std::string&)> hook) { shotHook_ = std::move(hook); }
  void SetDumpHook(std::function<void(const std::string&)> hook) { dumpHook_ = std::move(hook); }
  // Writes everything the audio source renders, from virtual time 0, as a
  // WAV file. False when the file cannot be created.
  bool SetAudioOut(const std::string& path) { return audioOut_.Open(path, kAudioRate); }

  void SetWindowShotHook(std::function<void(const std::string&)> hook) { windowShotHook_ = std::move(hook); }
  // Where unanswered boxes and dialogs are reported (standard error by default).
  void SetReportStream(std::FILE* stream) { report_ = stream; }

  // What the program showed, for tests.
  const std::string& Title() const { return title_; }
  bool FullScreen() const { return fullScreen_; }
  bool Shown() const { return shown_; }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  int PresentCount() const { return presentCount_; }
  int MinimizeCount() const { return minimizeCount_; }
  struct ShownBox {
    std::string textUtf8, captionUtf8;
    MessageBoxKind kind;
    MessageBoxAnswer answer;
  };
  const std::vector<ShownBox>& ShownBoxes() const { return boxes_; }
  // The menu bar as last handed over (UTF-8) and whether it is up.
  const MenuBarEntries& MenuBar() const { return menuBar_; }
  bool MenuBarShown() const { return menuBarShown_; }
  // Titles of the dialogs opened so far, and whether one is open now.
  const std::vector<std::string>& OpenedDialogs() const { return dialogs_; }
  bool DialogOpen() const { return dialogOpen_; }
  void SetDesktopSize(Size size) { desktop_ = size; }

  uint32_t Now() override { return now_; }
  void Sleep(uint32_t ms) override;
  // Every kStatementsPerMs statements move the clock on by 1 ms, so a loop
  // that polls the clock or never waits still sees time pass.
  void StatementSlice() override;
  void SleepUntil(uint32_t deadline) override;
  bool InputExhausted() override;

  bool PeekMessage(Message& out, bool remove, uint32_t id = 0) override;
  void RemoveMessages(uint32_t id) override { queue_.RemoveAll(id); }
  void PostMessage(const Message& message) override { queue_.Post(message); }

  void SetTimer(uint32_t id, uint32_t periodMs) override { timers_.Set(id, periodMs, now_); }
  void KillTimer(uint32_t id) override { timers_.Kill(id); }

  bool IsKeyDown(int virtualKey) override { return keysDown_.count(virtualKey) != 0; }
  bool IsForeground() override { return true; }

  Point GetPointer() override { return pointer_; }
  // Like moving the real pointer: a WM_MOUSEMOVE follows a change.
  void SetPointer(int x, int y) override;

  void SetScreenSize(int width, int height) override;
  void Present(const PixelView& picture, const Rect& dirty) override;
  void DrawToWindow(const PixelView& picture, int x, int y) override { window_.Draw(picture, x, y); }
  PixelView WindowContents() override { return window_.View(); }
  void SetTitle(const std::string& titleUtf8) override { title_ = titleUtf8; }
  bool SetFullScreen(bool fullScreen) override;
  void Minimize() override { ++minimizeCount_; }
  void ShowWindow() override { shown_ = true; }

  // Written to standard error; not a message box (no replay answer is used).
  void NotifyPlayer(const std::string& textUtf8, const std::string& captionUtf8) override;
  MessageBoxAnswer ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                                  MessageBoxKind kind, MessageBoxIcon icon) override;
  void OpenDialog(const DialogState& dialog) override;
  DialogAction PollDialog(DialogState& dialog) override;
  void CloseDialog() override { dialogOpen_ = false; }

  void SetMenuBar(const MenuBarEntries& entries) override { menuBar_ = entries; }
  void ShowMenuBar(bool shown) override { menuBarShown_ = shown; }
  Size DesktopSize() override { return desktop_; }

  // No device: the source is pulled as the virtual clock advances, so the
  // sound of a run is as deterministic as its pictures.
  bool StartAudio(AudioSource& source) override;
  void StopAudio() override;
  uint64_t RenderedAudioFrames() const { return renderedFrames_; }

 private:
  // Renders the audio source (or silence) up to the virtual time.
  void PullAudio();

  // Advances the clock to `target`, delivering timer ticks and replay events
  // at the moments they fall due.
  void AdvanceTo(uint64_t target);
  // Moves the clock to the first of `target`, the next timer tick, the next
  // replay event and the time limit, and delivers what falls due there.
  void AdvanceToNextStop(uint64_t target);
  // Moves the clock to the last timer tick before `stop`, with one tick of
  // each timer that fell due on the way; false when no tick falls due.
  bool MergeTicksBefore(uint64_t stop);
  void DeliverDue();

  void PostReplayMessage(const Message& message) override { queue_.Post(message); }
  void SetReplayKey(int virtualKey, bool down) override;
  bool ReplayKeyDown(int virtualKey) override { return IsKeyDown(virtualKey); }
  void SetReplayPointer(int x, int y) override { pointer_ = {x, y}; }
  Point ReplayPointer() override { return pointer_; }
  void ReplayShot(const std::string& file) override;
  void ReplayWindowShot(const std::string& file) override {
    if (windowShotHook_) windowShotHook_(file);
  }
  void ReplayDump(const std::string& file) override;
  void ReplayMenuClick(const std::string& pathUtf8) override;

  uint64_t now_ = 0;
  uint32_t statementsThisMs_ = 0;
  MessageQueue queue_;
  TimerTable timers_;
  std::set<int> keysDown_;
  Point pointer_;
  ReplayPlayer player_;

  bool limitSet_ = false;
  bool limitReached_ = false;
  uint32_t limit_ = 0;
  std::function<void()> limitHook_;
  std::function<void(const std::string&)> shotHook_;
  std::function<void(const std::string&)> dumpHook_;
  std::function<void(const std::string&)> windowShotHook_;
  WindowPicture window_;  // what the window would show
  std::FILE* report_ = stderr;

  std::string title_;
  bool fullScreen_ = false;
  bool shown_ = false;
  int screenWidth_ = 640;
  int screenHeight_ = 480;
  int presentCount_ = 0;
  int minimizeCount_ = 0;
  std::vector<ShownBox> boxes_;

  AudioSource* audioSource_ = nullptr;
  uint64_t renderedFrames_ = 0;
  bool audioCut_ = false;  // a shutdown signal came: no more sound is rendered
  WavWriter audioOut_;
  MenuBarEntries menuBar_;
  bool menuBarShown_ = true;
  std::vector<std::string> dialogs_;
  bool dialogOpen_ = false;
  Size desktop_{1920, 1080};
};

}  // namespace qandor
