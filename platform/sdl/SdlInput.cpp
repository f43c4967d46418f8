// SdlPlatform's input: SDL events pumped into the message queue, the key
// and pointer state the engine asks for, and game controllers.
#include <SDL.h>

#include "platform/ControllerMapping.h"
#include "platform/sdl/SdlDebugWindow.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlPlatform.h"

namespace qandor {

namespace {

std::optional<ControllerButton> ControllerButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
    case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
    case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return ControllerButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ControllerButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ControllerButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::Right;
    default: return std::nullopt;
  }
}

constexpr uint32_t kEventPollIntervalMs = 4;

}  // namespace

bool SdlPlatform::PeekMessage(Message& out, bool remove, uint32_t id) {
  PumpEvents();
  return queue_.Peek(out, remove, id);
}

void SdlPlatform::RemoveMessages(uint32_t id) {
  PumpEvents();
  queue_.RemoveAll(id);
}

void SdlPlatform::PostMessage(const Message& message) { queue_.Post(message); }

void SdlPlatform::PumpEvents() {
  FlushRedraw();
  SDL_Event event;
  // The engine looks at the queue every millisecond; the display server is
  // asked every few, which no player notices and which keeps an idle wait
  // cheap.
  const uint32_t ticks = SDL_GetTicks();
  if (ticks - lastEventPoll_ >= kEventPollIntervalMs || !shown_) {
    lastEventPoll_ = ticks;
    while (SDL_PollEvent(&event)) HandleEvent(event);
  } else {
    // Events already in SDL's own queue (pushed ones) come at once.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) HandleEvent(event);
  }
  UiTick();
  if (debugWindow_) debugWindow_->Tick(SDL_GetTicks(), kUiFrameIntervalMs);
  DeliverReplay();
  GenerateTimerMessages();
  CheckTimeLimit();
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  // The debug window's events are its own; those of a window already
  // closed are dropped, never taken for the game's.
  if (const uint32_t id = SdlEventWindowId(event); id != 0 && id != windowId_) {
    if (debugWindow_ && id == debugWindow_->WindowId()) debugWindow_->HandleEvent(event);
    return;
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED: Redraw(); break;
      default: break;
    }
  }
  if (RouteToUi(event)) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERBUTTONDOWN ||
      event.type == SDL_CONTROLLERBUTTONUP) {
    HandleController(event);
    return;
  }
  EventContext context;
  context.view = WindowViewport();
  context.screenW = screenW_;
  context.screenH = screenH_;
  context.modifiers = static_cast<uint16_t>(SDL_GetModState());
  context.pointer = pointer_;
  translated_.clear();
  TranslateSdlEvent(event, context, translated_);
  for (const Message& m : translated_) {
    if (m.id == WM_SIZE) {
      // Only the return from the task bar counts as "restored": leaving full
      // screen or a maximised state is the engine's own doing.
      bool restored = m.wParam == SIZE_RESTORED;
      bool wasMinimized = minimized_;
      minimized_ = !restored;
      if (restored && !wasMinimized) continue;
    }
    if (m.id == WM_MOUSEMOVE || m.id == WM_LBUTTONDOWN || m.id == WM_LBUTTONUP || m.id == WM_RBUTTONDOWN ||
        m.id == WM_RBUTTONUP) {
      pointer_ = {LParamX(m.lParam), LParamY(m.lParam)};
    }
    // One repaint request covers every expose that arrives before it is handled.
    if (m.id == WM_PAINT && queue_.Contains(WM_PAINT, 0)) continue;
    // Moves in a row merge into the newest, as the desktop's queue keeps only
    // the latest pointer position: a busy engine never lags behind the mouse.
    if (m.id == WM_MOUSEMOVE && !queue_.Empty() && queue_.Back().id == WM_MOUSEMOVE) {
      queue_.Back() = m;
      continue;
    }
    queue_.Post(m);
  }
  if (event.type == SDL_MOUSEMOTION) {
    replayPointer_.reset();  // the player's own mouse takes over from the replay
    UpdateCursorFor(WindowToGame(event.motion.x, event.motion.y, context.view, screenW_, screenH_));
  }
}

bool SdlPlatform::IsForeground() {
  // Replayed input stands for a player at the window.
  if (replaying_) return true;
  return SDL_GetKeyboardFocus() == window_;
}

bool SdlPlatform::IsKeyDown(int virtualKey) {
  if (replayKeys_.count(virtualKey) || controllerKeys_.count(virtualKey)) return true;
  if (SDL_GetKeyboardFocus() != window_) return false;
  if (virtualKey == VK_LBUTTON) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  for (SDL_Scancode code : ScancodesOfVirtualKey(virtualKey)) {
    if (keys[code]) return true;
  }
  return false;
}

Point SdlPlatform::GetPointer() {
  if (replayPointer_) return *replayPointer_;
  int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window_, &windowX, &windowY);
  return WindowToGame(globalX - windowX, globalY - windowY, WindowViewport(), screenW_, screenH_);
}

void SdlPlatform::SetPointer(int x, int y) {
  if (replayPointer_) replayPointer_ = Point{x, y};
  Point p = GameToWindow(x, y, WindowViewport(), screenW_, screenH_);
  SDL_WarpMouseInWindow(window_, p.x, p.y);
  pointer_ = {x, y};
  UpdateCursorFor(pointer_);
}

void SdlPlatform::HandleController(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
      controllers_.push_back(controller);
    return;
  }
  std::optional<ControllerButton> button = ControllerButtonOf(event.cbutton.button);
  if (!button) return;
  const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
  ControllerInput input = TranslateControllerButton(*button, down, pointer_);
  if (input.heldKey) {
    if (down) controllerKeys_.insert(input.heldKey);
    else controllerKeys_.erase(input.heldKey);
  }
  for (const Message& m : input.messages) queue_.Post(m);
}

}  // namespace qandor
