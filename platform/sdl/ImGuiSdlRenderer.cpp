/*
 * Draws ImGui's output through an SDL renderer. Init needs a current ImGui context with its fonts
 * already added; it turns the font atlas into a texture and registers that as the atlas's texture
 * ID. Render then goes through the draw lists in order, sets a clip rectangle for each command and
 * passes its triangles to SDL. The font texture is owned here, while the renderer is only
 * borrowed.
 */
#include "platform/sdl/ImGuiSdlRenderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace qandor {

ImGuiSdlRenderer::~ImGuiSdlRenderer() {
  // This has to run while the SDL renderer still exists, since destroying a renderer frees its
  // textures too.
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

// The atlas is coverage only: it goes straight from ImGui's one byte a pixel
// into the texture as white with that alpha, without ImGui's own 32-bit copy
// (which would hold the atlas a second time while the texture is made).
bool ImGuiSdlRenderer::Init(SDL_Renderer* renderer) {
  renderer_ = renderer;
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
  if (!pixels) return false;
  fontTexture_ =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!fontTexture_) return false;
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(fontTexture_, nullptr, &target, &pitch) != 0) return false;
  for (int y = 0; y < height; ++y) {
    // SDL's pitch is in bytes and may exceed width * 4, so each row's start is computed from it.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + static_cast<size_t>(y) * pitch);
    const unsigned char* alpha = pixels + static_cast<size_t>(y) * width;
    // Coverage 0x80 becomes 0x80FFFFFF; being white, the texel takes on the vertex colour it is
    // multiplied with.
    for (int x = 0; x < width; ++x) row[x] = (uint32_t{alpha[x]} << 24) | 0xFFFFFFu;
  }
  SDL_UnlockTexture(fontTexture_);
  SDL_SetTextureBlendMode(fontTexture_, SDL_BLENDMODE_BLEND);
  // Text commands bring this pointer back through GetTexID, where Render casts it to a texture
  // again.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(fontTexture_));
  // The texture now has the pixels, so ImGui's own copy can be freed; the glyph metrics stay.
  io.Fonts->ClearTexData();
  return true;
}

void ImGuiSdlRenderer::Render(const ImDrawData* data) {
  if (!data || !renderer_) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const ImVec2 origin = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value and not a real function, so it must
        // not be called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // Edges round outwards to keep partly covered pixels: 10.3 to 20.2 becomes 10 to 21, a width
      // of 11.
      const int left = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.x - origin.x)));
      const int top = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.y - origin.y)));
      const int right = std::min(outW, static_cast<int>(std::ceil(cmd.ClipRect.z - origin.x)));
      const int bottom = std::min(outH, static_cast<int>(std::ceil(cmd.ClipRect.w - origin.y)));
      if (right <= left || bottom <= top) continue;
      SDL_Rect clip{left, top, right - left, bottom - top};
      SDL_RenderSetClipRect(renderer_, &clip);
      // A command's indices count from its VtxOffset, so the vertex pointer moves up by it and the
      // vertex count passed below shrinks by the same amount.
      const ImDrawVert* first = vertices + cmd.VtxOffset;
      const int stride = static_cast<int>(sizeof(ImDrawVert));
      // SDL reads position, colour and texture coordinates straight out of ImGui's interleaved
      // vertices, one stride apart. The cast to SDL_Color needs the colour bytes in the order r,
      // g, b, a.
      SDL_RenderGeometryRaw(
          renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
          reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, pos)),
          stride,
          reinterpret_cast<const SDL_Color*>(reinterpret_cast<const char*>(first) +
                                             offsetof(ImDrawVert, col)),
          stride,
          reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, uv)),
          stride, list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
          static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
    }
  }
  // Removes the last command's clip, which would otherwise cut off whatever is drawn next with
  // this renderer.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace qandor
