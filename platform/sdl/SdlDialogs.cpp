// SdlPlatform's dialogs: the menu bar and the dialogs drawn in the window
// (SdlUi), the events routed to them and their frames, SDL message boxes, and
// the debug window.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/SdlDebugWindow.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlUi.h"

namespace qandor {

namespace {

// UTF-8 literals for SDL (narrow literals are compiled as Shift-JIS).
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// UI frames after an input to it: ImGui settles hover and open states over
// a frame or two.
constexpr int kUiFramesAfterInput = 3;

}  // namespace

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
    case SDL_CONTROLLERBUTTONUP: return ui_->DialogOpen();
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

MessageBoxAnswer SdlPlatform::ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                                             MessageBoxKind kind, MessageBoxIcon icon) {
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
    return *given == MessageBoxAnswer::Yes || *given == MessageBoxAnswer::Ok ? MessageBoxAnswer::Yes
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
