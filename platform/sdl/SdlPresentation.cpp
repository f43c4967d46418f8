// SdlPlatform's presentation: the game's screen kept in a surface, drawn
// scaled into the window surface, and only the rectangles that changed sent
// to the display server.
#include <SDL.h>

#include <algorithm>

#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlUi.h"

namespace qandor {

namespace {

Rect ClipRect(const Rect& r, int width, int height) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width - 1),
          std::min(r.bottom, height - 1)};
}

// At most this many separate rectangles are shown at once; more are joined.
constexpr size_t kMaxPendingRects = 16;

Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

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

bool SdlPlatform::BarVisible() const { return ui_ && ui_->HasMenu() && (!fullScreen_ || barShown_); }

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
    ScaleUpNearest(static_cast<const uint32_t*>(screen_->pixels), screen_->pitch, area.left, area.top, w, h,
                   factor, reinterpret_cast<uint32_t*>(dst), surface->pitch);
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

}  // namespace qandor
