/*
 * Redraws the part of the text window that lies inside a refreshed area. The background comes
 * first, either a picture blended in or a colour multiplied over the pixels, and the text from the
 * glyph layers goes on top of it.
 */
#include "graphics/TextWindowLayer.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "glyphs/GlyphBlend.h"
#include "glyphs/MulTable.h"
#include "graphics/Composition.h"

namespace qandor {
namespace {

// Each byte of `colour` (0xRRGGBB) picks one table row for the whole rectangle, while the pixels
// are stored blue first. The edges of `r` are inclusive and not checked here, so the caller must
// clip it to the target.
void MultiplyByColour(ImageObject& target, const Rect& r, uint32_t colour) {
  const auto& red = mulTable[(colour >> 16) & 0xFF];
  const auto& green = mulTable[(colour >> 8) & 0xFF];
  const auto& blue = mulTable[colour & 0xFF];
  for (int y = r.top; y <= r.bottom; ++y) {
    uint8_t* p = target.dib.Row(y) + 3 * r.left;
    for (int x = r.left; x <= r.right; ++x, p += 3) {
      p[0] = blue[p[0]];
      p[1] = green[p[1]];
      p[2] = red[p[2]];
    }
  }
}

}  // namespace

void DrawTextWindowLayer(Interpreter& in, ImageObject& target, const Rect& area) {
  TextWindowLayer& w = in.graphics.screen.textWindow;
  if (!w.textMode || !target.dib.bits()) return;
  w.windowDrawn = 1;
  // Without an overlap an edge pair comes out reversed: area 0..99 and window 200..300 give left
  // 200 and right 99, which the tests below take as empty.
  const Rect inside{std::max(area.left, w.windowLeft), std::max(area.top, w.windowTop),
                    std::min({area.right, w.windowRight, target.dib.width - 1}),
                    std::min({area.bottom, w.windowBottom, target.dib.height - 1})};
  // -1 selects the window picture; white (0xFFFFFF) leaves the background as it is.
  if (w.windowColour == -1) {
    // The picture may reach 2 pixels beyond the window's corners, but never
    // beyond the area: pixels outside it were not rebuilt, and blending them
    // again would darken them with every refresh.
    const Rect clip{std::max(area.left, w.windowLeft), std::max(area.top, w.windowTop),
                    static_cast<int>(std::min<long long>(area.right, w.windowRight + 2LL)),
                    static_cast<int>(std::min<long long>(area.bottom, w.windowBottom + 2LL))};
    if (clip.left <= clip.right && clip.top <= clip.bottom)
      BlendImage(w.windowImage, target, clip, w.windowLeft, w.windowTop);
  } else if (w.windowColour != 0xFFFFFF && inside.left <= inside.right && inside.top <= inside.bottom) {
    MultiplyByColour(target, inside, static_cast<uint32_t>(w.windowColour));
  }
  GlyphLayers& layers = in.text.glyphLayers;
  // The same coordinates index both the layers and the target, so text is drawn only when their
  // sizes agree.
  if (w.lookbackActive || layers.width != target.dib.width || layers.height != target.dib.height ||
      inside.left > inside.right || inside.top > inside.bottom)
    return;
  BgrSurface surface{target.dib.bits(), target.dib.stride, target.dib.width, target.dib.height};
  // The shadow of the last column falls one pixel beyond the window.
  DrawGlyphLayers(layers.View(), w.shadow != 0, surface, inside.left, inside.top,
                  std::min(inside.right + 1, std::min(area.right, target.dib.width - 1)), inside.bottom);
}

}  // namespace qandor
