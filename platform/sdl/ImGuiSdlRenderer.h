// Draws Dear ImGui's draw lists with an SDL renderer through
// SDL_RenderGeometry (the window uses SDL's software renderer, so no GL).
#pragma once

struct SDL_Renderer;
struct SDL_Texture;
struct ImDrawData;

namespace qandor {

class ImGuiSdlRenderer {
 public:
  ImGuiSdlRenderer() = default;
  ~ImGuiSdlRenderer();
  ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
  ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

  // Makes the font texture from the current ImGui context's atlas, then
  // frees the atlas pixels (the texture keeps them). False on failure.
  bool Init(SDL_Renderer* renderer);
  // Queues the draw data; the caller flushes and shows the window surface.
  void Render(const ImDrawData* data);

 private:
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* fontTexture_ = nullptr;
};

}  // namespace qandor
