/*
 * Keeps a second SDL window with its own renderer and ImGui context, made together in Open and
 * torn down together in Close. Input and the setters only mark a frame as due, and Tick draws it
 * later at a limited rate. Code that touches ImGui first makes this window's context current and
 * then restores the one it found. What the player does with the two boxes goes out through post_.
 */
#include "platform/sdl/SdlDebugWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/Encoding.h"
#include "platform/sdl/DialogFont.h"
#include "platform/sdl/ImGuiSdlRenderer.h"

namespace qandor {
namespace {

constexpr float kFontPixels = 13.0f;
// Frames after input, so that hovering and pressing show.
constexpr int kFramesAfterInput = 3;

// The window's text as ImGui shows it: UTF-8 with LF line ends.
std::string Displayed(const std::string& sjis) {
  // A CR is dropped only in front of an LF: "a\r\nb" becomes "a\nb", while a lone CR stays.
  std::string text = SjisToUtf8(sjis);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

}  // namespace

// 0 is also the WindowId() of a closed debug window, so matching ids alone do not show that it is
// open.
uint32_t SdlEventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
  }
}

SdlDebugWindow::SdlDebugWindow(std::function<void(const Message&)> post) : post_(std::move(post)) {}

SdlDebugWindow::~SdlDebugWindow() { Close(); }

bool SdlDebugWindow::Open(int x, int y) {
  if (window_) return true;
  window_ = SDL_CreateWindow(reinterpret_cast<const char*>(u8"デバッグウィンドウ"), x, y, kWidth, kHeight,
                             SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  // renderer_ is null here if either the window or the renderer failed, so one test covers both,
  // and Close frees whichever was made.
  if (!renderer_) {
    Close();
    return false;
  }
  windowId_ = SDL_GetWindowID(window_);
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Without these names ImGui keeps no settings or log file on disk.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Keeps the ImGui backend from changing the mouse cursor, which the whole program shares.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsLight();
  ImGui::GetStyle().WindowRounding = 0;
  const std::string face = JapaneseDialogFacePath();
  ImFont* font = face.empty() ? nullptr
                              : io.Fonts->AddFontFromFileTTF(face.c_str(), kFontPixels, nullptr,
                                                             io.Fonts->GetGlyphRangesJapanese());
  // ImGui's built-in font has no Japanese glyphs, but the window still opens with it.
  if (!font) io.Fonts->AddFontDefault();
  backendReady_ = ImGui_ImplSDL2_InitForSDLRenderer(window_);
  imguiRenderer_ = new ImGuiSdlRenderer();
  // backendReady_ is kept as a member so that Close shuts the backend down only if it started.
  const bool ready = backendReady_ && imguiRenderer_->Init(renderer_);
  ImGui::SetCurrentContext(previous);
  if (!ready) {
    Close();
    return false;
  }
  stepChecked_ = false;
  textChanged_ = true;
  framesDue_ = kFramesAfterInput;
  return true;
}

void SdlDebugWindow::Close() {
  // The order matters: the backend shuts down inside its own context, and the ImGui renderer goes
  // before the SDL renderer it draws with. Each part is tested, so this also serves a half-made
  // window and a second call.
  if (context_) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (backendReady_) ImGui_ImplSDL2_Shutdown();
    delete imguiRenderer_;
    imguiRenderer_ = nullptr;
    ImGui::DestroyContext(context_);
    // If this window's context was the current one, it no longer exists and must not be restored.
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
    context_ = nullptr;
    backendReady_ = false;
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  windowId_ = 0;
  // A reopened window thus starts empty, and SetText takes even the same text as new.
  text_.clear();
}

void SdlDebugWindow::SetText(const std::string& sjisText) {
  // Text set while the window is closed is dropped, not kept for the next Open.
  if (!window_ || text_ == sjisText) return;
  text_ = sjisText;
  textChanged_ = true;
}

// Posts no message: only the player's own click in Frame does, so the engine hears no echo of its
// own setting.
void SdlDebugWindow::SetStepChecked(bool checked) {
  if (stepChecked_ == checked) return;
  stepChecked_ = checked;
  framesDue_ = std::max(framesDue_, 1);
}

void SdlDebugWindow::HandleEvent(const SDL_Event& event) {
  if (!window_) return;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    // The window is already closed when the message is posted, so IsOpen() is false for whoever
    // handles it.
    Close();
    post_({kDebugWindowClosed, 0, 0});
    return;
  }
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&event);
  ImGui::SetCurrentContext(previous);
  framesDue_ = kFramesAfterInput;
}

void SdlDebugWindow::Tick(uint32_t now, uint32_t intervalMs) {
  if (!window_ || (framesDue_ <= 0 && !textChanged_)) return;
  // A frame that comes too early stays due for a later Tick. The unsigned difference holds when
  // the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (now - lastFrame_ < intervalMs) return;
  lastFrame_ = now;
  if (framesDue_ > 0) --framesDue_;
  textChanged_ = false;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  Frame();
  ImGui::SetCurrentContext(previous);
}

void SdlDebugWindow::Frame() {
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##debug", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  // ImGui changes this copy and returns true only in the frame of the click.
  bool checked = stepChecked_;
  if (ImGui::Checkbox(reinterpret_cast<const char*>(u8"ステップ実行"), &checked)) {
    stepChecked_ = checked;
    post_({kDebugStepChecked, checked ? 1u : 0u, 0});
  }
  ImGui::BeginChild("trace", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
  const std::string shown = Displayed(text_);
  // Drawn without formatting, so a percent sign in the trace shows as it is.
  ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
  ImGui::EndChild();
  ImGui::End();
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
  SDL_RenderClear(renderer_);
  imguiRenderer_->Render(ImGui::GetDrawData());
  SDL_RenderPresent(renderer_);
}

}  // namespace qandor
