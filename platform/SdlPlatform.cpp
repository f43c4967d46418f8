#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

#include "platform/CursorDecoder.h"
#include "platform/DialogFont.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "platform/SdlEvents.h"
#include "platform/ShutdownSignals.h"

namespace qandor {

namespace {

// UTF-8 literals for SDL (narrow literals are compiled as Shift-JIS).
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

bool TimeReached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }

Rect ClipRect(const Rect& r, int width, int height) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width - 1),
          std::min(r.bottom, height - 1)};
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const SdlOptions& options, std::string& error) {
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));
  if (!platform->Create(error)) return nullptr;
  return platform;
}

SdlPlatform::SdlPlatform(const SdlOptions& options) : options_(options) {}

bool SdlPlatform::Create(std::string& error) {
  // The program ends through its own shutdown; Ctrl+C in a terminal keeps its
  // usual meaning instead of becoming a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A click that gives the window the focus is also a click in the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  scale_ = options_.scale;
  if (scale_ <= 0) {
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale_ = ChooseIntegerScale(usable.w, usable.h, screenW_, screenH_);
  }
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenW_ * scale_,
                             screenH_ * scale_, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, screenW_ / 2, screenH_ / 2);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  if (!MakeScreenTexture()) {
    error = std::string("cannot make the screen texture: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  return true;
}

SdlPlatform::~SdlPlatform() {
  if (customCursor_) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(customCursor_);
  }
  if (texture_) SDL_DestroyTexture(texture_);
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
uint32_t SdlPlatform::Now() {
  uint32_t now = RunTime();
  // A long computation after a picture change still shows it soon.
  if (redrawPending_ && now - pendingSince_ >= kMaxRedrawDelayMs) Redraw();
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

void SdlPlatform::StatementSlice() {
  if (++sliceStatements_ < kStatementsPerClockLook) return;
  sliceStatements_ = 0;
  const uint32_t now = SDL_GetTicks();
  if (now - sliceStart_ < kSliceMs) return;
  PumpEvents();
  sched_yield();
  sliceStart_ = SDL_GetTicks();
}

uint32_t SdlPlatform::RunTime() { return shown_ ? SDL_GetTicks() - startTicks_ : hiddenTime_; }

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

void SdlPlatform::PostReplayMessage(const Message& message) { queue_.Post(message); }

void SdlPlatform::SetReplayKey(int virtualKey, bool down) {
  if (down) replayKeys_.insert(virtualKey);
  else replayKeys_.erase(virtualKey);
}

void SdlPlatform::ReplayShot(const std::string& file) {
  if (shotHook_) shotHook_(file);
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
  while (SDL_PollEvent(&event)) HandleEvent(event);
  DeliverReplay();
  GenerateTimerMessages();
  CheckTimeLimit();
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED: Redraw(); break;
      default: break;
    }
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

void SdlPlatform::SetTimer(uint32_t id, uint32_t periodMs) {
  uint32_t period = std::max<uint32_t>(periodMs, 1);
  timers_[id] = {period, Now() + period};
}

void SdlPlatform::KillTimer(uint32_t id) {
  timers_.erase(id);
  queue_.RemoveTimerTicks(id);
}

void SdlPlatform::GenerateTimerMessages() {
  uint32_t now = Now();
  for (auto& [id, timer] : timers_) {
    if (!TimeReached(now, timer.due)) continue;
    queue_.PostTimerTick(id);
    timer.due += timer.period;
    if (TimeReached(now, timer.due)) timer.due = now + timer.period;
  }
}

// ---- keys and pointer ------------------------------------------------------

bool SdlPlatform::IsForeground() {
  // Replayed input stands for a player at the window.
  if (replaying_) return true;
  SDL_PumpEvents();
  return SDL_GetKeyboardFocus() == window_;
}

bool SdlPlatform::IsKeyDown(int virtualKey) {
  if (replayKeys_.count(virtualKey)) return true;
  SDL_PumpEvents();
  if (SDL_GetKeyboardFocus() != window_) return false;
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

bool SdlPlatform::MakeScreenTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               screenW_, screenH_);
  if (!texture_) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < screenH_; ++y) {
      std::fill_n(static_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * (pitch / 4), screenW_,
                  0xFF000000u);
    }
    SDL_UnlockTexture(texture_);
  }
  return true;
}

Viewport SdlPlatform::WindowViewport() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return FitViewport(w, h, screenW_, screenH_);
}

void SdlPlatform::ApplyWindowSize() {
  if (options_.scale <= 0) {
    SDL_Rect usable{0, 0, 640, 480};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    scale_ = ChooseIntegerScale(usable.w, usable.h, screenW_, screenH_);
  }
  SDL_SetWindowMinimumSize(window_, std::max(1, screenW_ / 2), std::max(1, screenH_ / 2));
  if (!fullScreen_) {
    SDL_SetWindowSize(window_, screenW_ * scale_, screenH_ * scale_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void SdlPlatform::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == screenW_ && height == screenH_)) return;
  screenW_ = width;
  screenH_ = height;
  MakeScreenTexture();
  ApplyWindowSize();
  Redraw();
}

void SdlPlatform::Present(const PixelView& picture, const Rect& dirty) {
  if (!picture.bits || picture.width != screenW_ || picture.height != screenH_) {
    if (picture.width > 0 && picture.height > 0) SetScreenSize(picture.width, picture.height);
    if (!picture.bits || picture.width != screenW_ || picture.height != screenH_) return;
  }
  Rect r = ClipRect(dirty, screenW_, screenH_);
  if (r.left > r.right || r.top > r.bottom) return;
  SDL_Rect area{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return;
  CopyToArgb(picture, area.x, area.y, area.w, area.h, static_cast<uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(texture_);
  // Shown at the next look at the queue or sleep (at most a millisecond away
  // in every wait), so the several rectangles of one animation step or one
  // refresh reach the window in one frame.
  if (!redrawPending_) pendingSince_ = RunTime();
  redrawPending_ = true;
}

void SdlPlatform::FlushRedraw() {
  if (redrawPending_) Redraw();
}

void SdlPlatform::Redraw() {
  redrawPending_ = false;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  Viewport view = FitViewport(outW, outH, screenW_, screenH_);
  SDL_SetTextureScaleMode(texture_, IsIntegerScaled(view, screenW_, screenH_)
                                        ? SDL_ScaleModeNearest
                                        : SDL_ScaleModeLinear);
  // The screen covers the whole window at an exact fit: no bars to clear.
  if (view.x != 0 || view.y != 0 || view.width != outW || view.height != outH) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_Rect dst{view.x, view.y, view.width, view.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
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
  startTicks_ = SDL_GetTicks() - hiddenTime_;
  shown_ = true;
  if (options_.fullScreen) SetFullScreen(true);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  Redraw();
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

void SdlPlatform::DrawInputDialog(const InputDialogRequest& request, const std::string& text) {
  static constexpr int kWidth = 420, kHeight = 132, kMargin = 12;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!box) return;
  auto* px = static_cast<uint32_t*>(box->pixels);
  int pitch = box->pitch / 4;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool border = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
      bool titleBar = y < 28;
      bool field = x >= kMargin && x < kWidth - kMargin && y >= 76 && y < 104;
      bool fieldBorder = field && (x == kMargin || x == kWidth - kMargin - 1 || y == 76 || y == 103);
      uint32_t c = border ? 0xFF8080A0u
                   : titleBar ? 0xFF303060u
                   : fieldBorder ? 0xFF606060u
                   : field ? 0xFFFFFFFFu
                           : 0xFFE8E8E8u;
      px[y * pitch + x] = c;
    }
  }
  if (!dialogFont_) dialogFont_ = std::make_unique<DialogFont>(16);
  DialogFont& dialogFont = *dialogFont_;
  if (dialogFont.IsOpen()) {
    dialogFont.Draw(px, kWidth, kHeight, pitch, kMargin, 5, request.titleUtf8, 0xFFFFFF);
    dialogFont.Draw(px, kWidth, kHeight, pitch, kMargin, 44, request.promptUtf8, 0x000000);
    int textWidth = dialogFont.MeasureWidth(text);
    int fieldRoom = kWidth - 2 * kMargin - 12;
    // Long entries scroll: the end of the text (where the caret is) stays visible.
    int x0 = kMargin + 4 - std::max(0, textWidth - fieldRoom);
    int caretX = dialogFont.Draw(px, kWidth - kMargin - 2, kHeight, pitch, x0, 81, text, 0x000000);
    for (int y = 80; y < 100; ++y) {
      if (caretX >= 0 && caretX + 1 < kWidth) px[y * pitch + caretX + 1] = 0xFF000000u;
    }
    dialogFont.Draw(px, kWidth, kHeight, pitch, kWidth - 190, 108, Utf8(u8"Enter: OK   Esc: 取消"), 0x505050);
  }
  SDL_Texture* overlay = SDL_CreateTextureFromSurface(renderer_, box);
  SDL_FreeSurface(box);
  if (!overlay) return;
  Viewport view = FitViewport(outW, outH, screenW_, screenH_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect screen{view.x, view.y, view.width, view.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &screen);
  // Scale the box with the screen, so it keeps its size relative to the game.
  int boxW = kWidth * view.width / std::max(1, screenW_);
  int boxH = kHeight * view.width / std::max(1, screenW_);
  if (boxW > outW) {
    boxH = boxH * outW / boxW;
    boxW = outW;
  }
  SDL_Rect dst{(outW - boxW) / 2, (outH - boxH) / 2, boxW, boxH};
  SDL_RenderCopy(renderer_, overlay, nullptr, &dst);
  SDL_DestroyTexture(overlay);
  SDL_RenderPresent(renderer_);
}

std::optional<std::string> SdlPlatform::AskInput(const InputDialogRequest& request) {
  DeliverReplay();
  if (auto typed = player_.TakeTypedText()) return typed;
  if (player_.HasPending()) return request.defaultTextUtf8;
  std::string text = request.defaultTextUtf8;
  auto accepts = [&](const std::string& candidate) {
    if (request.numbersOnly) {
      for (size_t i = 0; i < candidate.size(); ++i) {
        char c = candidate[i];
        if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0)) return false;
      }
    }
    return request.maxLength <= 0 ||
           static_cast<int>(Utf8ToSjis(candidate).size()) <= request.maxLength;
  };
  bool dirty = true;
  std::optional<std::string> answer;
  for (bool done = false; !done;) {
    if (dirty) {
      DrawInputDialog(request, text);
      dirty = false;
    }
    // A termination signal cancels the dialog; the engine then shuts down.
    if (PendingShutdownSignal()) break;
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, 50)) continue;
    switch (event.type) {
      case SDL_TEXTINPUT: {
        std::string candidate = text + event.text.text;
        if (accepts(candidate)) text = std::move(candidate);
        dirty = true;
        break;
      }
      case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
          case SDLK_RETURN:
          case SDLK_KP_ENTER: answer = text; done = true; break;
          case SDLK_ESCAPE: done = true; break;
          case SDLK_BACKSPACE: PopLastCodePoint(text); dirty = true; break;
          default: break;
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          done = true;  // the close box cancels the dialog, it does not end the game
        } else {
          dirty = true;
        }
        break;
      default: break;
    }
  }
  Redraw();
  return answer;
}

}  // namespace qandor
