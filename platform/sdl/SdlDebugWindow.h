// The desktop debug window: a second SDL window below the game's, drawn with
// its own Dear ImGui context. It shows the trace text and the "ステップ実行"
// check box; the backend routes the window's events here and runs a frame
// only when the text changed or the player touched the window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Platform.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace qandor {

class ImGuiSdlRenderer;

class SdlDebugWindow {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 220;

  // `post` puts a message into the engine's queue (the close box, the box).
  explicit SdlDebugWindow(std::function<void(const Message&)> post);
  ~SdlDebugWindow();
  SdlDebugWindow(const SdlDebugWindow&) = delete;
  SdlDebugWindow& operator=(const SdlDebugWindow&) = delete;

  // Opens the window with its top-left corner at (x, y) of the desktop;
  // false when it cannot be made (the trace then has no window).
  bool Open(int x, int y);
  bool IsOpen() const { return window_ != nullptr; }
  void Close();
  uint32_t WindowId() const { return windowId_; }

  void SetText(const std::string& sjisText);
  void SetStepChecked(bool checked);
  // An event of this window; the close box closes it and tells the engine.
  void HandleEvent(const SDL_Event& event);
  // Draws a frame when one is due (at most one per `intervalMs`).
  void Tick(uint32_t now, uint32_t intervalMs);

 private:
  void Frame();

  std::function<void(const Message&)> post_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  ImGuiContext* context_ = nullptr;
  ImGuiSdlRenderer* imguiRenderer_ = nullptr;
  bool backendReady_ = false;
  uint32_t windowId_ = 0;
  std::string text_;  // Shift-JIS, as the engine keeps it
  bool textChanged_ = true;
  bool stepChecked_ = false;
  int framesDue_ = 0;
  uint32_t lastFrame_ = 0;
};

// The id of the window an SDL event belongs to (0 for events of no window).
uint32_t SdlEventWindowId(const SDL_Event& event);

}  // namespace qandor
