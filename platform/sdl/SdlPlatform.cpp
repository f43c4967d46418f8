// SdlPlatform's window: opening SDL and the window, closing them, and what
// the engine asks of the window as a whole (title, full screen, minimising,
// showing it, the desktop's size). The other facilities of the backend live
// beside this file: SdlClock (clock, waits, time limit, timers), SdlReplay,
// SdlInput (events, keys, pointer, controllers), SdlCursor, SdlPresentation
// (drawing the game into the window) and SdlDialogs (menu bar, dialogs,
// message boxes, debug window).
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/SdlDebugWindow.h"
#include "platform/sdl/SdlUi.h"

namespace qandor {

namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// SDL falls back to drivers that show nothing when there is no display; a
// game run that way would wait for ever for a player who cannot see it.
bool NoDisplay(std::string& error) {
  const bool asked = EnvironmentSet("SDL_VIDEODRIVER");
  if (!asked && !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY")) {
    error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return true;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!asked && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = std::string("there is no display (SDL fell back to its ") + driver + " driver)";
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const SdlOptions& options, std::string& error) {
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));
  if (!platform->Create(error)) return nullptr;
  return platform;
}

// No minimum period: a timer ticks as often as its period asks.
SdlPlatform::SdlPlatform(const SdlOptions& options) : options_(options), timers_(1) {}

bool SdlPlatform::StartAudio(AudioSource& source) {
  std::string error;
  if (audio_.Open(source, error)) return true;
  std::fprintf(stderr, "qandor: no audio device (%s): the game plays without sound\n", error.c_str());
  return false;
}

bool SdlPlatform::Create(std::string& error) {
  // The program ends through its own shutdown; Ctrl+C in a terminal keeps its
  // usual meaning instead of becoming a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A click that gives the window the focus is also a click in the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window surface is the X server's shared memory, not a GL texture:
  // no GL threads, little memory, and partial updates.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (!EnvironmentSet("SDL_VIDEODRIVER") && !EnvironmentSet("DISPLAY") &&
      !EnvironmentSet("WAYLAND_DISPLAY")) {
    NoDisplay(error);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  if (NoDisplay(error)) return false;
  // Controllers are welcome but not needed.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_ClearError();
  scale_ = options_.scale;
  if (scale_ <= 0) {
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale_ = ChooseIntegerScale(usable.w, usable.h, screenW_, screenH_);
  }
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenW_ * scale_,
                             screenH_ * scale_, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, screenW_ / 2, screenH_ / 2);
  windowId_ = SDL_GetWindowID(window_);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  if (!MakeScreenSurface()) {
    error = std::string("cannot make the screen surface: ") + SDL_GetError();
    return false;
  }
  ui_ = std::make_unique<SdlUi>();
  if (!ui_->Open(window_, renderer_)) {
    std::fprintf(stderr, "qandor: the menu bar and dialogs cannot be drawn\n");
    ui_.reset();
  }
  SDL_StartTextInput();
  return true;
}

SdlPlatform::~SdlPlatform() {
  audio_.Close();
  if (customCursor_) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(customCursor_);
  }
  debugWindow_.reset();
  ui_.reset();
  for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
  if (screen_) SDL_FreeSurface(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // The window is the last user of SDL: this also lets SDL release what its
  // helper libraries hold.
  SDL_Quit();
}

Size SdlPlatform::DesktopSize() {
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return Platform::DesktopSize();
  return {mode.w, mode.h};
}

void SdlPlatform::SetTitle(const std::string& titleUtf8) { SDL_SetWindowTitle(window_, titleUtf8.c_str()); }

bool SdlPlatform::SetFullScreen(bool fullScreen) {
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return false;
  }
  fullScreen_ = fullScreen;
  if (!fullScreen) ApplyWindowSize();
  Redraw();
  return true;
}

void SdlPlatform::Minimize() {
  // Leaving full screen first gives the desktop back while the game is
  // iconified; the engine asks for full screen again when it is restored.
  if (fullScreen_ && SDL_SetWindowFullscreen(window_, 0) == 0) fullScreen_ = false;
  SDL_MinimizeWindow(window_);
}

void SdlPlatform::ShowWindow() {
  if (shown_) return;
  // The real clock takes over from the time slept while hidden.
  startTicks_ = static_cast<int64_t>(SDL_GetTicks64()) - hiddenTime_;
  shown_ = true;
  if (options_.fullScreen) SetFullScreen(true);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  Redraw();
  uiFramesDue_ = std::max(uiFramesDue_, 1);
}

}  // namespace qandor
