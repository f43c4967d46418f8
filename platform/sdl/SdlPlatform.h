// The desktop backend: a real SDL2 window of the game's screen size, scaled by
// an integer factor (or to the window with the aspect ratio kept), with the
// menu bar above it; the real clock, SDL input events and game controllers
// as window messages, SDL message boxes and the dialogs drawn in the window.
// It draws into the window surface without GL and shows only what changed.
// Its code is split by facility: SdlPlatform.cpp (the window), SdlClock,
// SdlReplay, SdlInput, SdlCursor, SdlPresentation and SdlDialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/Platform.h"
#include "platform/Replay.h"
#include "platform/TimerTable.h"
#include "platform/WindowPicture.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/WindowMapping.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Cursor;
struct SDL_Rect;
struct _SDL_GameController;
union SDL_Event;

namespace qandor {

class SdlDebugWindow;
class SdlUi;

struct SdlOptions {
  int scale = 0;            // window scale factor; 0 = the largest that fits the desktop
  bool fullScreen = false;  // start in (desktop) full screen
};

class SdlPlatform final : public Platform, private ReplayTarget {
 public:
  // Opens the window (hidden until ShowWindow). Nothing, with `error` set,
  // when there is no display (no DISPLAY or WAYLAND_DISPLAY, or SDL falling
  // back to its offscreen or dummy driver unasked) or SDL cannot make a window.
  static std::unique_ptr<SdlPlatform> Open(const SdlOptions& options, std::string& error);
  ~SdlPlatform() override;

  // Replays recorded input by the run's clock (see Now), on top
  // of the player's own input. Message boxes and input dialogs take their
  // answers from the replay while it has one queued, and are shown otherwise.
  void SetReplay(std::vector<ReplayEvent> events);
  // Called once when the run has lasted `ms`; the hook normally ends the run.
  void SetTimeLimit(uint32_t ms, std::function<void()> hook);
  void SetShotHook(std::function<void(const std::string&)> hook) { shotHook_ = std::move(hook); }
  void SetWindowShotHook(std::function<void(const std::string&)> hook) { windowShotHook_ = std::move(hook); }
  void SetDumpHook(std::function<void(const std::string&)> hook) { dumpHook_ = std::move(hook); }

  uint32_t Now() override;
  uint32_t TickCount() override;
  void Sleep(uint32_t ms) override;
  // Sleeps until `deadline` or the next timer tick, replay event, time limit
  // or UI frame, and wakes at once for an event of the display server.
  void SleepUntil(uint32_t deadline) override;
  // Handles the window's events and gives the processor away once every
  // kSliceMs of running, not at every statement.
  void StatementSlice() override;
  bool HasWindow() const override { return true; }

  bool PeekMessage(Message& out, bool remove, uint32_t id = 0) override;
  void RemoveMessages(uint32_t id) override;
  void PostMessage(const Message& message) override;

  void SetTimer(uint32_t id, uint32_t periodMs) override;
  void KillTimer(uint32_t id) override;

  bool IsKeyDown(int virtualKey) override;
  bool IsForeground() override;

  Point GetPointer() override;
  void SetPointer(int x, int y) override;
  bool SetCursorImage(const std::string& path) override;
  void ClearCursorImage() override;

  void SetScreenSize(int width, int height) override;
  void Present(const PixelView& picture, const Rect& dirty) override;
  void DrawToWindow(const PixelView& picture, int x, int y) override;
  PixelView WindowContents() override { return windowPicture_.View(); }
  void SetTitle(const std::string& titleUtf8) override;
  bool SetFullScreen(bool fullScreen) override;
  void Minimize() override;
  void ShowWindow() override;

  MessageBoxAnswer ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                                  MessageBoxKind kind, MessageBoxIcon icon) override;
  void OpenDialog(const DialogState& dialog) override;
  DialogAction PollDialog(DialogState& dialog) override;
  void CloseDialog() override;

  void OpenDebugWindow() override;
  void SetDebugWindowText(const std::string& sjisText) override;
  void CloseDebugWindow() override;

  void SetMenuBar(const MenuBarEntries& entries) override;
  void ShowMenuBar(bool shown) override;
  Size DesktopSize() override;

  bool StartAudio(AudioSource& source) override;
  void StopAudio() override { audio_.Close(); }
  int AudioLatencyFrames() const override { return audio_.BufferFrames(); }

 private:
  explicit SdlPlatform(const SdlOptions& options);
  bool Create(std::string& error);

  // Moves SDL's events into the message queue, then adds due replay events
  // and timer ticks, and checks the time limit.
  void PumpEvents();
  // The run time (see Now) in full, so that timers never see it wrap.
  uint64_t RunTime64();
  uint32_t RunTime() { return static_cast<uint32_t>(RunTime64()); }
  // RunTime64, showing a picture presented long enough ago on the way.
  uint64_t Clock();
  void DeliverReplay();
  void CheckTimeLimit();

  void PostReplayMessage(const Message& message) override;
  void SetReplayKey(int virtualKey, bool down) override;
  bool ReplayKeyDown(int virtualKey) override { return replayKeys_.count(virtualKey) != 0; }
  void SetReplayPointer(int x, int y) override { replayPointer_ = Point{x, y}; }
  Point ReplayPointer() override { return replayPointer_.value_or(pointer_); }
  void ReplayShot(const std::string& file) override;
  void ReplayWindowShot(const std::string& file) override;
  void ReplayDump(const std::string& file) override;
  void ReplayMenuClick(const std::string& pathUtf8) override;
  void HandleEvent(const SDL_Event& event);
  void GenerateTimerMessages();
  bool MakeScreenSurface();
  void ApplyWindowSize();
  // The part of the window that shows the game (below the bar in a window).
  Viewport WindowViewport() const;
  int BarSpace() const;     // window pixels above the game taken by the bar
  bool BarVisible() const;  // the bar is drawn now
  // Draws the game's rectangle (game coordinates) into the window surface;
  // returns the window rectangle it covers.
  SDL_Rect DrawGameRect(SDL_Surface* surface, const Viewport& view, const Rect& area);
  // Draws the whole window (letterbox, game, bar, dialog) and shows it.
  void Redraw();
  // Copies the rectangle r (inside the screen) of `picture` into the window
  // surface and queues it to be shown.
  void UploadRect(const PixelView& picture, const Rect& r);
  // Shows the game rectangles presented since the last look.
  void FlushRedraw();
  // Runs a UI frame when one is due and shows what it changed.
  void UiTick();
  bool RouteToUi(const SDL_Event& event);
  void HandleController(const SDL_Event& event);
  void UpdateCursorFor(Point gamePointer);

  SdlOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // software renderer over the window surface (UI)
  SDL_Surface* screen_ = nullptr;     // the game's screen as the window shows it
  std::unique_ptr<SdlUi> ui_;
  std::unique_ptr<SdlDebugWindow> debugWindow_;  // made by the first OpenDebugWindow
  uint32_t windowId_ = 0;
  bool barShown_ = true;  // the engine's wish (full screen: pointer at the top)
  int uiFramesDue_ = 0;   // UI frames to run before the UI is idle again
  uint32_t lastUiFrame_ = 0;
  uint32_t lastEventPoll_ = 0;
  bool pointerOnBar_ = false;
  std::vector<Rect> pendingRects_;  // presented, not yet shown
  std::vector<_SDL_GameController*> controllers_;
  std::set<int> controllerKeys_;  // keys held through a controller
  int screenW_ = 640;
  int screenH_ = 480;
  int scale_ = 1;
  bool fullScreen_ = false;
  bool shown_ = false;

  MessageQueue queue_;
  TimerTable timers_;
  std::vector<Message> translated_;  // scratch for TranslateSdlEvent

  Point pointer_;  // last pointer position in game coordinates
  SDL_Cursor* customCursor_ = nullptr;
  bool customCursorShown_ = false;
  bool minimized_ = false;
  bool redrawPending_ = false;  // the screen surface holds what the window does not show yet
  bool fullRedrawPending_ = false;
  uint32_t pendingSince_ = 0;
  static constexpr uint32_t kMaxRedrawDelayMs = 15;
  static constexpr uint32_t kSliceMs = 2;
  // A UI frame is run at most this often (the clock's waits wake for it too).
  static constexpr uint32_t kUiFrameIntervalMs = 15;
  // The clock is read only every this many statements.
  static constexpr uint32_t kStatementsPerClockLook = 64;
  uint32_t sliceStatements_ = 0;
  uint32_t sliceStart_ = 0;

  int64_t startTicks_ = 0;   // SDL ticks at run time 0 (set when the window is shown)
  uint32_t hiddenTime_ = 0;  // run time before the window is shown: the sum of the sleeps
  bool replaying_ = false;
  ReplayPlayer player_;
  std::set<int> replayKeys_;
  std::optional<Point> replayPointer_;
  bool limitSet_ = false;
  bool limitReached_ = false;
  uint32_t limit_ = 0;
  std::function<void()> limitHook_;
  std::function<void(const std::string&)> shotHook_;
  std::function<void(const std::string&)> windowShotHook_;
  WindowPicture windowPicture_;  // what the screen texture holds
  std::function<void(const std::string&)> dumpHook_;
  SdlAudioDevice audio_;
};

}  // namespace qandor
