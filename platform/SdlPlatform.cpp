#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ControllerMapping.h"
#include "platform/CursorDecoder.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "platform/SdlDebugWindow.h"
#include "platform/SdlEvents.h"
#include "platform/SdlUi.h"

namespace qandor {

namespace {

// UTF-8 literals for SDL (narrow literals are compiled as Shift-JIS).
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

Rect ClipRect(const Rect& r, int width, int height) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width - 1),
          std::min(r.bottom, height - 1)};
}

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

// At most this many separate rectangles are shown at once; more are joined.
constexpr size_t kMaxPendingRects = 16;
// UI frames after an input to it: ImGui settles hover and open states over
// a frame or two.
constexpr int kUiFramesAfterInput = 3;
constexpr uint32_t kUiFrameIntervalMs = 15;
constexpr uint32_t kEventPollIntervalMs = 4;
// The longest sleep of a wait with nothing due (timers are at most this
// far apart in practice).
constexpr int32_t kMaxIdleSleepMs = 100;

Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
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

// ---- clock -----------------------------------------------------------------

// The clock the engine, the replay and the time limit count by. Until the
// window is shown it advances only by the engine's own sleeps, as the headless
// clock does; from then on it follows the real clock. So the time the program
// spends starting up (SDL, the X server, reading the script and the archives)
// is never seen by the game: on a slow or loaded machine a replay still meets
// the same waits as in a headless run.
uint32_t SdlPlatform::Now() { return static_cast<uint32_t>(Clock()); }

uint64_t SdlPlatform::Clock() {
  const uint64_t now = RunTime64();
  // A long computation after a picture change still shows it soon.
  if (redrawPending_ && static_cast<uint32_t>(now) - pendingSince_ >= kMaxRedrawDelayMs) FlushRedraw();
  return now;
}

uint32_t SdlPlatform::TickCount() {
  if (replaying_) return Now();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

void SdlPlatform::Sleep(uint32_t ms) {
  FlushRedraw();
  SDL_Delay(ms);
  if (!shown_) hiddenTime_ += ms;
  CheckTimeLimit();
}

// A wait sleeps in SDL_WaitEventTimeout, which blocks on the display
// server's connection: an idle wait wakes for its timer ticks and animation
// cells, not every millisecond, and input still arrives at once.
void SdlPlatform::SleepUntil(uint32_t deadline) {
  FlushRedraw();
  if (!shown_) {
    Sleep(1);
    return;
  }
  if (!queue_.Empty()) return;
  uint32_t wake = deadline;
  auto earlier = [&wake](uint32_t t) {
    if (static_cast<int32_t>(t - wake) < 0) wake = t;
  };
  if (const std::optional<uint64_t> due = timers_.NextDue()) earlier(static_cast<uint32_t>(*due));
  if (replaying_ && player_.HasPending()) earlier(player_.NextTime());
  if (limitSet_ && !limitReached_) earlier(limit_);
  int32_t ms = static_cast<int32_t>(wake - RunTime());
  if (uiFramesDue_ > 0) ms = std::min<int32_t>(ms, static_cast<int32_t>(kUiFrameIntervalMs));
  ms = std::clamp<int32_t>(ms, 1, kMaxIdleSleepMs);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, ms)) HandleEvent(event);
  CheckTimeLimit();
}

void SdlPlatform::StatementSlice() {
  if (++sliceStatements_ < kStatementsPerClockLook) return;
  sliceStatements_ = 0;
  const uint32_t now = SDL_GetTicks();
  if (now - sliceStart_ < kSliceMs) return;
  PumpEvents();
  sched_yield();
  sliceStart_ = SDL_GetTicks();
}

uint64_t SdlPlatform::RunTime64() {
  return shown_ ? static_cast<uint64_t>(static_cast<int64_t>(SDL_GetTicks64()) - startTicks_) : hiddenTime_;
}

void SdlPlatform::SetTimeLimit(uint32_t ms, std::function<void()> hook) {
  limitSet_ = true;
  limitReached_ = false;
  limit_ = ms;
  limitHook_ = std::move(hook);
}

void SdlPlatform::CheckTimeLimit() {
  if (!limitSet_ || limitReached_ || RunTime() < limit_) return;
  limitReached_ = true;
  if (limitHook_) limitHook_();
}

// ---- replay ----------------------------------------------------------------

void SdlPlatform::SetReplay(std::vector<ReplayEvent> events) {
  replaying_ = !events.empty();
  player_ = ReplayPlayer(std::move(events));
}

void SdlPlatform::DeliverReplay() {
  if (replaying_) player_.DeliverDue(RunTime(), *this);
}

void SdlPlatform::PostReplayMessage(const Message& message) {
  // The replay ticks the debug window's box as the player would.
  if (message.id == kDebugStepChecked && debugWindow_) debugWindow_->SetStepChecked(message.wParam != 0);
  queue_.Post(message);
}

void SdlPlatform::SetReplayKey(int virtualKey, bool down) {
  if (down) replayKeys_.insert(virtualKey);
  else replayKeys_.erase(virtualKey);
}

void SdlPlatform::ReplayShot(const std::string& file) {
  if (shotHook_) shotHook_(file);
}

void SdlPlatform::ReplayWindowShot(const std::string& file) {
  if (windowShotHook_) windowShotHook_(file);
}

void SdlPlatform::ReplayDump(const std::string& file) {
  if (dumpHook_) dumpHook_(file);
}

// ---- message queue ---------------------------------------------------------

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
    if (m.id == WM_MOUSEMOVE || m.id == WM_LBUTTONDOWN || m.id == WM_LBUTTONUP ||
        m.id == WM_RBUTTONDOWN || m.id == WM_RBUTTONUP) {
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

// ---- timers ----------------------------------------------------------------

void SdlPlatform::SetTimer(uint32_t id, uint32_t periodMs) { timers_.Set(id, periodMs, Clock()); }

void SdlPlatform::KillTimer(uint32_t id) {
  timers_.Kill(id);
  queue_.RemoveTimerTicks(id);
}

void SdlPlatform::GenerateTimerMessages() { timers_.PostDue(Clock(), queue_); }

// ---- keys and pointer ------------------------------------------------------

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

bool SdlPlatform::SetCursorImage(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  auto image = DecodeCursorFile(bytes);
  if (!image) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      image->argb.data(), image->width, image->height, 32, image->width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image->hotX, image->hotY);
  SDL_FreeSurface(surface);
  if (!cursor) return false;
  ClearCursorImage();
  customCursor_ = cursor;
  UpdateCursorFor(GetPointer());
  return true;
}

void SdlPlatform::ClearCursorImage() {
  if (!customCursor_) return;
  SDL_SetCursor(SDL_GetDefaultCursor());
  SDL_FreeCursor(customCursor_);
  customCursor_ = nullptr;
  customCursorShown_ = false;
}

void SdlPlatform::UpdateCursorFor(Point gamePointer) {
  if (!customCursor_) return;
  bool inside = StrictlyInsideScreen(gamePointer, screenW_, screenH_);
  if (inside == customCursorShown_) return;
  SDL_SetCursor(inside ? customCursor_ : SDL_GetDefaultCursor());
  customCursorShown_ = inside;
}

// ---- display ---------------------------------------------------------------

bool SdlPlatform::MakeScreenSurface() {
  if (screen_) SDL_FreeSurface(screen_);
  // The window surface's own 32-bit layout when it has one, so drawing is a
  // plain copy.
  uint32_t format = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_RGB888;
  }
  screen_ = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, format);
  if (!screen_) return false;
  SDL_FillRect(screen_, nullptr, SDL_MapRGB(screen_->format, 0, 0, 0));
  return true;
}

int SdlPlatform::BarSpace() const {
  if (!ui_ || !ui_->HasMenu() || fullScreen_) return 0;
  return ui_->BarHeight();
}

bool SdlPlatform::BarVisible() const {
  return ui_ && ui_->HasMenu() && (!fullScreen_ || barShown_);
}

Viewport SdlPlatform::WindowViewport() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const int top = BarSpace();
  Viewport view = FitViewport(w, std::max(1, h - top), screenW_, screenH_);
  view.y += top;
  return view;
}

void SdlPlatform::ApplyWindowSize() {
  const int bar = ui_ && ui_->HasMenu() ? ui_->BarHeight() : 0;
  if (options_.scale <= 0) {
    SDL_Rect usable{0, 0, 640, 480};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    scale_ = ChooseIntegerScale(usable.w, usable.h - bar, screenW_, screenH_);
  }
  SDL_SetWindowMinimumSize(window_, std::max(1, screenW_ / 2), std::max(1, screenH_ / 2 + bar));
  if (!fullScreen_) {
    SDL_SetWindowSize(window_, screenW_ * scale_, screenH_ * scale_ + bar);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void SdlPlatform::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == screenW_ && height == screenH_)) return;
  screenW_ = width;
  screenH_ = height;
  MakeScreenSurface();
  ApplyWindowSize();
  Redraw();
}

void SdlPlatform::Present(const PixelView& picture, const Rect& dirty) {
  if (!picture.bits || picture.width != screenW_ || picture.height != screenH_) {
    if (picture.width > 0 && picture.height > 0) SetScreenSize(picture.width, picture.height);
    if (!picture.bits || picture.width != screenW_ || picture.height != screenH_) return;
  }
  Rect r = ClipRect(dirty, screenW_, screenH_);
  if (r.left > r.right || r.top > r.bottom || !screen_) return;
  windowPicture_.Resize(screenW_, screenH_);
  windowPicture_.Take(picture, r);
  UploadRect(picture, r);
}

void SdlPlatform::DrawToWindow(const PixelView& picture, int x, int y) {
  if (!screen_) return;
  windowPicture_.Resize(screenW_, screenH_);
  const Rect r = windowPicture_.Draw(picture, x, y);
  if (r.left > r.right || r.top > r.bottom) return;
  UploadRect(windowPicture_.View(), r);
}

void SdlPlatform::UploadRect(const PixelView& picture, const Rect& r) {
  auto* pixels = static_cast<uint8_t*>(screen_->pixels) + static_cast<size_t>(r.top) * screen_->pitch +
                 static_cast<size_t>(r.left) * 4;
  CopyToArgb(picture, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1,
             reinterpret_cast<uint32_t*>(pixels), screen_->pitch);
  // Shown at the next look at the queue or sleep (at most a millisecond away
  // in every wait), so the several rectangles of one animation step or one
  // refresh reach the window together; only they are drawn and sent.
  if (pendingRects_.size() < kMaxPendingRects) {
    pendingRects_.push_back(r);
  } else {
    pendingRects_.back() = Union(pendingRects_.back(), r);
  }
  if (!redrawPending_) pendingSince_ = RunTime();
  redrawPending_ = true;
}

SDL_Rect SdlPlatform::DrawGameRect(SDL_Surface* surface, const Viewport& view, const Rect& area) {
  const int w = area.right - area.left + 1, h = area.bottom - area.top + 1;
  const bool integer = IsIntegerScaled(view, screenW_, screenH_);
  const int factor = integer ? view.width / screenW_ : 0;
  if (integer && surface->format->format == screen_->format->format) {
    SDL_Rect out{view.x + area.left * factor, view.y + area.top * factor, w * factor, h * factor};
    // Clip to the surface (a window smaller than the picture while resizing).
    if (out.x < 0 || out.y < 0 || out.x + out.w > surface->w || out.y + out.h > surface->h)
      return SDL_Rect{0, 0, 0, 0};
    auto* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(out.y) * surface->pitch +
                static_cast<size_t>(out.x) * 4;
    ScaleUpNearest(static_cast<const uint32_t*>(screen_->pixels), screen_->pitch, area.left, area.top,
                   w, h, factor, reinterpret_cast<uint32_t*>(dst), surface->pitch);
    return out;
  }
  // Other scales: the whole screen, smoothed, as the part is hard to bound.
  SDL_Rect dst{view.x, view.y, view.width, view.height};
  if (surface->format->format == screen_->format->format && !integer) {
    SDL_SoftStretchLinear(screen_, nullptr, surface, &dst);
  } else {
    SDL_BlitScaled(screen_, nullptr, surface, &dst);
  }
  return dst;
}

void SdlPlatform::FlushRedraw() {
  if (!redrawPending_) return;
  if (fullRedrawPending_) {
    Redraw();
    return;
  }
  redrawPending_ = false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    pendingRects_.clear();
    return;
  }
  const Viewport view = WindowViewport();
  std::vector<SDL_Rect> shown;
  bool underBar = false;
  const int barBottom = ui_ ? ui_->BarHeight() : 0;
  for (const Rect& r : pendingRects_) {
    SDL_Rect out = DrawGameRect(surface, view, r);
    if (out.w <= 0 || out.h <= 0) continue;
    shown.push_back(out);
    if (out.y < barBottom) underBar = true;
  }
  pendingRects_.clear();
  // The bar over the full screen and a pulled-down menu or dialog lie over
  // the game: they are drawn again over what changed.
  if (ui_ && (ui_->Overlay() || (underBar && BarVisible()))) {
    ui_->Render();
    SDL_RenderFlush(renderer_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    shown.push_back(SDL_Rect{0, 0, w, ui_->Overlay() ? h : barBottom});
  }
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

void SdlPlatform::Redraw() {
  redrawPending_ = false;
  fullRedrawPending_ = false;
  pendingRects_.clear();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || !screen_) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  DrawGameRect(surface, WindowViewport(), Rect{0, 0, screenW_ - 1, screenH_ - 1});
  if (ui_ && (BarVisible() || ui_->Overlay())) {
    ui_->Render();
    SDL_RenderFlush(renderer_);
  }
  SDL_UpdateWindowSurface(window_);
}

// ---- debug window ------------------------------------------------------------

// Below the game's window, left edges aligned, 40 pixels apart; moved up as
// far as needed to stay on the desktop.
void SdlPlatform::OpenDebugWindow() {
  if (!debugWindow_)
    debugWindow_ = std::make_unique<SdlDebugWindow>([this](const Message& m) { queue_.Post(m); });
  if (debugWindow_->IsOpen()) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  int top = y + std::max(h, screenH_) + 40;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &usable) == 0)
    top = std::max(usable.y, std::min(top, usable.y + usable.h - SdlDebugWindow::kHeight));
  if (!debugWindow_->Open(x, top))
    std::fprintf(stderr, "qandor: the debug window cannot be opened: %s\n", SDL_GetError());
}

void SdlPlatform::SetDebugWindowText(const std::string& sjisText) {
  if (debugWindow_) debugWindow_->SetText(sjisText);
}

void SdlPlatform::CloseDebugWindow() {
  if (debugWindow_) debugWindow_->Close();
}

// ---- menu bar and dialogs -------------------------------------------------

bool SdlPlatform::RouteToUi(const SDL_Event& event) {
  if (!ui_) return false;
  const bool overlay = ui_->Overlay();
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: {
      int y = 0;
      if (event.type == SDL_MOUSEMOTION) y = event.motion.y;
      else if (event.type == SDL_MOUSEWHEEL) SDL_GetMouseState(nullptr, &y);
      else y = event.button.y;
      const bool onBar = BarVisible() && y < ui_->BarHeight();
      const bool wasOnBar = pointerOnBar_;
      pointerOnBar_ = onBar;
      ui_->ProcessEvent(event);
      if (overlay || onBar || wasOnBar) uiFramesDue_ = kUiFramesAfterInput;
      return overlay || onBar;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      if (!overlay) return false;
      ui_->ProcessEvent(event);
      uiFramesDue_ = kUiFramesAfterInput;
      return true;
    case SDL_WINDOWEVENT:
      ui_->ProcessEvent(event);
      if (event.window.event == SDL_WINDOWEVENT_CLOSE && ui_->DialogOpen()) {
        // The game's window cannot be closed under a modal dialog.
        ui_->CloseBox();
        return true;
      }
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return ui_->DialogOpen();
    default: return false;
  }
}

void SdlPlatform::UiTick() {
  if (!ui_ || uiFramesDue_ <= 0 || !shown_) return;
  const uint32_t now = SDL_GetTicks();
  if (now - lastUiFrame_ < kUiFrameIntervalMs) return;
  lastUiFrame_ = now;
  --uiFramesDue_;
  FlushRedraw();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // A menu or dialog that was out is wiped first: the game, then the UI.
  const bool overlayBefore = ui_->Overlay();
  if (overlayBefore) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    DrawGameRect(surface, WindowViewport(), Rect{0, 0, screenW_ - 1, screenH_ - 1});
  }
  std::vector<int> chosen;
  ui_->Frame(BarVisible(), chosen);
  SDL_RenderFlush(renderer_);
  for (int id : chosen) queue_.Post({WM_COMMAND, static_cast<uint32_t>(id), 0});
  const bool overlayNow = ui_->Overlay();
  if (ui_->Clicking() || ui_->Closing()) uiFramesDue_ = std::max(uiFramesDue_, 1);
  if (overlayBefore || overlayNow) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  SDL_Rect bar{0, 0, surface->w, ui_->BarHeight()};
  if (BarVisible()) SDL_UpdateWindowSurfaceRects(window_, &bar, 1);
}

// The replay's pointer goes to the top of the screen first, so a bar hidden
// in full screen comes out as it does for the player.
void SdlPlatform::ReplayMenuClick(const std::string& pathUtf8) {
  if (!ui_) return;
  if (!BarVisible()) queue_.Post({WM_MOUSEMOVE, 0, MakeLParam(screenW_ / 2, 0)});
  ui_->StartClick(pathUtf8);
  uiFramesDue_ = std::max(uiFramesDue_, 1);
}

void SdlPlatform::SetMenuBar(const MenuBarEntries& entries) {
  if (!ui_) return;
  const bool hadMenu = ui_->HasMenu();
  if (!ui_->SetMenu(entries)) return;
  if (hadMenu != ui_->HasMenu()) {
    ApplyWindowSize();
    fullRedrawPending_ = redrawPending_ = true;
  }
  uiFramesDue_ = std::max(uiFramesDue_, 1);
}

void SdlPlatform::ShowMenuBar(bool shown) {
  if (shown == barShown_) return;
  barShown_ = shown;
  if (fullScreen_) {
    fullRedrawPending_ = redrawPending_ = true;
    uiFramesDue_ = std::max(uiFramesDue_, 1);
  }
}

Size SdlPlatform::DesktopSize() {
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return Platform::DesktopSize();
  return {mode.w, mode.h};
}

void SdlPlatform::OpenDialog(const DialogState& dialog) {
  if (!ui_) return;
  FlushRedraw();
  ui_->OpenDialog(dialog);
  uiFramesDue_ = kUiFramesAfterInput;
}

DialogAction SdlPlatform::PollDialog(DialogState& dialog) {
  DeliverReplay();
  if (player_.HasDialogInput()) {
    DialogAction action = player_.AnswerDialog(dialog);
    if (ui_) ui_->ShowDialogState(dialog);
    uiFramesDue_ = std::max(uiFramesDue_, 1);
    return action;
  }
  // A replay that is still running answers an input dialog as the headless
  // run does.
  if (dialog.kind == DialogKind::Input && player_.HasPending()) return DialogAction::Unanswered;
  if (!ui_) return DialogAction::Unanswered;
  return ui_->TakeAction(dialog).value_or(DialogAction::None);
}

void SdlPlatform::CloseDialog() {
  if (!ui_) return;
  ui_->CloseDialog();
  uiFramesDue_ = std::max(uiFramesDue_, 1);
  fullRedrawPending_ = redrawPending_ = true;
}

// ---- controllers ----------------------------------------------------------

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

void SdlPlatform::SetTitle(const std::string& titleUtf8) {
  SDL_SetWindowTitle(window_, titleUtf8.c_str());
}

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

// ---- dialogs ---------------------------------------------------------------

MessageBoxAnswer SdlPlatform::ShowMessageBox(const std::string& textUtf8,
                                             const std::string& captionUtf8, MessageBoxKind kind,
                                             MessageBoxIcon icon) {
  FlushRedraw();
  DeliverReplay();
  std::optional<MessageBoxAnswer> given = player_.TakeAnswer();
  if (!given && player_.HasPending()) {
    // A replay that is still running answers as the headless run does.
    given = MessageBoxAnswer::Yes;
    std::fprintf(stderr, "qandor: message box \"%s\": %s -> %s (no answer in the replay)\n",
                 captionUtf8.c_str(), textUtf8.c_str(), AnswerWord(*given));
  }
  if (given) {
    if (kind == MessageBoxKind::Ok) return MessageBoxAnswer::Ok;
    return *given == MessageBoxAnswer::Yes || *given == MessageBoxAnswer::Ok
               ? MessageBoxAnswer::Yes
               : MessageBoxAnswer::No;
  }
  SDL_MessageBoxButtonData yesNo[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, Utf8(u8"はい")},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, Utf8(u8"いいえ")},
  };
  SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"},
  };
  uint32_t flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (icon) {
    case MessageBoxIcon::Error: flags |= SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxIcon::Warning: flags |= SDL_MESSAGEBOX_WARNING; break;
    case MessageBoxIcon::Information:
    case MessageBoxIcon::Question: flags |= SDL_MESSAGEBOX_INFORMATION; break;
    case MessageBoxIcon::None: break;
  }
  bool isYesNo = kind == MessageBoxKind::YesNo;
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = shown_ ? window_ : nullptr;
  data.title = captionUtf8.c_str();
  data.message = textUtf8.c_str();
  data.numbuttons = isYesNo ? 2 : 1;
  data.buttons = isYesNo ? yesNo : ok;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    // No box could be shown: the text still reaches the player's terminal,
    // and a question is answered No, which changes nothing.
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    pressed = isYesNo ? 0 : 1;
  }
  Redraw();
  if (!isYesNo) return MessageBoxAnswer::Ok;
  return pressed == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

}  // namespace qandor
