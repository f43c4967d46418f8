/*
 * Walks a string two bytes at a time and shows each cell that fits at once. LookFor turns the menu
 * look or the text window into one CellLook, and DrawOneCell restores the clean picture from the
 * compose surface before it draws the glyph. Window text recomposes its cell first, while menu
 * text relies on the compose surface still holding the tinted backdrop. The pen belongs to the
 * caller, so the next call goes on where the last one ended.
 */
#include "text/TextString.h"

#include <algorithm>
#include <cstring>

#include "core/Interpreter.h"
#include "glyphs/GlyphBlend.h"
#include "glyphs/GlyphCache.h"
#include "glyphs/Kinsoku.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

Rgb RgbOf(int32_t colour) {
  return Rgb{static_cast<uint8_t>((colour >> 16) & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
             static_cast<uint8_t>(colour & 0xFF)};
}

// Blending steps three bytes per pixel, so anything but a 24-bit picture yields an empty surface,
// which callers recognise by its null bits.
BgrSurface SurfaceOf(ImageObject& image) {
  DibSurface& dib = image.dib;
  if (!dib.HoldsPicture() || dib.BitCount() != 24 || !dib.bits()) return {};
  return BgrSurface{dib.bits(), dib.stride, dib.width, dib.height};
}

// The cell geometry and look of one drawing.
struct CellLook {
  CellStyle style;
  int pitchX = 0, pitchY = 0;
  bool shadow = false;
  Rect clip;
};

CellLook LookFor(const Interpreter& in, const MenuTextLook* menu) {
  CellLook look;
  look.style.face = in.text.fontFace;
  if (menu) {
    look.style.width = menu->fontWidth;
    look.style.height = menu->fontHeight;
    look.style.bold = menu->bold != 0;
    look.pitchX = menu->pitchX;
    look.pitchY = menu->pitchY;
    look.shadow = menu->shadow != 0;
    look.clip = Rect{0, 0, in.shell.screenWidth - 1, in.shell.screenHeight - 1};
  } else {
    const TextWindow& w = in.text.window;
    look.style.width = w.fontWidth;
    look.style.height = w.fontHeight;
    look.style.bold = w.bold != 0;
    look.pitchX = w.pitchX;
    look.pitchY = w.pitchY;
    look.shadow = in.graphics.screen.textWindow.shadow != 0;
    look.clip = ClippedWindowRect(in);
  }
  return look;
}

// The right edge is one past the cell yet must not pass the inclusive clip edge, which leaves a
// column for the shadow. With clip.right = 639 and width 26, x may be at most 613: the cell ends
// at 638 and its shadow at 639. The 64-bit sums keep a far-off pen from overflowing.
bool Fits(const CellLook& look, int x, int y) {
  const int64_t right = int64_t{x} + look.style.width, bottom = int64_t{y} + look.style.height;
  return x >= look.clip.left && y >= look.clip.top && right <= look.clip.right && bottom <= look.clip.bottom;
}

// The cell rectangle (pitch across by pitch down) cut to the screen.
Rect CellRect(const Interpreter& in, const CellLook& look, int x, int y) {
  // The extra column takes the shadow. When pitch and width are both 26, the rectangle is 27 wide
  // and reaches into the next cell, so neighbouring cells have to be drawn from left to right.
  const int w = std::max(look.pitchX, look.style.width + 1), h = std::max(look.pitchY, look.style.height);
  return Rect{std::max(x, 0), std::max(y, 0), std::min(x + w - 1, in.shell.screenWidth - 1),
              std::min(y + h - 1, in.shell.screenHeight - 1)};
}

// `r` must not be empty and must lie on the screen, since its width goes to memset unchecked;
// DrawOneCell makes sure of both.
void ClearLayerCoverage(Interpreter& in, const Rect& r) {
  GlyphLayers& layers = in.text.glyphLayers;
  if (layers.width != in.shell.screenWidth || layers.height != in.shell.screenHeight) {
    layers.Resize(std::max(in.shell.screenWidth, 1), std::max(in.shell.screenHeight, 1));
  }
  const GlyphLayerView view = layers.View();
  for (int y = r.top; y <= r.bottom; ++y) std::memset(view.CoverageAt(r.left, y), 0, r.right - r.left + 1);
}

// Puts the clean picture under the cell on the screen and draws the glyph.
void DrawOneCell(Interpreter& in, const CellLook& look, bool menu, uint8_t first, uint8_t second, Rgb colour,
                 int x, int y) {
  GraphicsState& g = in.graphics;
  const BgrSurface target = SurfaceOf(g.displaySurface);
  if (!target.bits || !g.composeSurface.dib.bits()) return;
  const Rect r = CellRect(in, look, x, y);
  if (r.right < r.left || r.bottom < r.top) return;
  // The old coverage has to go before composing, or the composition would draw the previous glyph
  // back in. Menu cells skip both steps, because composing again would replace the tinted
  // backdrop.
  if (!menu) {
    ClearLayerCoverage(in, r);
    ComposeScreen(in, r);
  }
  g.displaySurface.BlitInto(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, g.composeSurface,
                            r.left, r.top);
  GlyphLayers& layers = in.text.glyphLayers;
  // The glyph is recorded by target coordinates, so the layers are used only when their size
  // matches exactly.
  const bool withLayers = !menu && layers.width == target.width && layers.height == target.height;
  GlyphLayerView view;
  if (withLayers) view = layers.View();
  DrawGlyph(in.text.glyphCache, look.style, first, second, colour, look.shadow, target,
            withLayers ? &view : nullptr, x, y);
  PresentDisplay(in, r);
}

}  // namespace

// With textY 8, pitchY 30, fontHeight 26 and ruby on, row 2 starts at 8 + 4 + 60 = 72.
int RowTop(const TextWindow& w, int row) {
  // With ruby on, the lines keep the room for ruby above them, as the text does.
  const int rubyRoom = w.rubyOn && !w.vertical ? w.pitchY - w.fontHeight : 0;
  return Coordinate(int64_t{w.textY} + rubyRoom, row, w.pitchY);
}

TextPen PenAt(const Interpreter& in, int column, int row) {
  const TextWindow& w = in.text.window;
  TextPen pen;
  pen.column = column;
  pen.row = row;
  // One negative value is enough to make the whole pen absolute; the other coordinate may still
  // come from the grid. Column -100 with row -50 means pixel 100, 50.
  pen.absolute = column < 0 || row < 0;
  pen.x = column < 0 ? -column : Coordinate(w.textX, column, w.pitchX);
  pen.y = row < 0 ? -row : RowTop(w, row);
  return pen;
}

void DrawMenuBackdrop(Interpreter& in, const MenuTextLook& menu) {
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  // The window is hidden for this one composition only; the old value goes back straight after it.
  const int shown = layer.windowShown;
  layer.windowShown = 0;
  ComposeScreen(in);
  layer.windowShown = shown;
  const BgrSurface compose = SurfaceOf(in.graphics.composeSurface);
  if (compose.bits) {
    TintRect(compose, 0, 0, in.shell.screenWidth, in.shell.screenHeight, RgbOf(menu.windowColour));
  }
  layer.windowDrawn = 1;
  RunEffect(in, kEffectInstant, 0, "");
  // Keeps DrawTextString from drawing the backdrop again over items already shown.
  in.text.menuBackdropDrawn = 1;
}

int DrawTextString(Interpreter& in, std::string_view text, TextPen& pen, int32_t colour,
                   const MenuTextLook* menu) {
  if (menu && !in.text.menuBackdropDrawn) DrawMenuBackdrop(in, *menu);
  const CellLook look = LookFor(in, menu);
  // With an empty clip nothing is drawn and the pen stays where it is.
  if (look.clip.right < look.clip.left || look.clip.bottom < look.clip.top) return 0;
  const TextWindow& w = in.text.window;
  const Rgb rgb = RgbOf(colour);
  int count = 0;
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    const uint8_t first = static_cast<uint8_t>(text[i]);
    // Blanks take up no cell: the pen does not move.
    if (first == ' ' || first == '\t') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size() || text[i + 1] == '\0') break;  // an odd last byte ends the walk
    const uint8_t second = static_cast<uint8_t>(text[i + 1]);
    i += 2;
    // A cell that does not fit is left out; the pen still moves on, so the
    // walk always ends.
    if (Fits(look, pen.x, pen.y)) DrawOneCell(in, look, menu != nullptr, first, second, rgb, pen.x, pen.y);
    pen.x = Coordinate(pen.x, 1, look.pitchX);
    if (pen.absolute) {
      // Absolute pens count every cell without a cap, including those that did not fit.
      ++count;
      continue;
    }
    pen.column += 1;
    // The count stops at one line's worth, even when the text wraps: 40 cells in a window of 30
    // columns return 30.
    if (count < w.columns) ++count;
    // Breaks early when the tied characters ahead would not all fit. With 20 columns and the pen
    // at 18, one link needs cells 18 and 19 and stays, while two links need cell 20 and move to
    // the next row. With no links this is the plain test for a full line.
    if (!menu && pen.column + KeepTogetherCount(text.substr(i)) >= w.columns) {
      pen.column = 0;
      pen.row += 1;
      pen.x = w.textX;
      pen.y = Coordinate(pen.y, 1, w.pitchY);
    }
  }
  // A string that ends within a line leaves the pen on a fresh one. If the loop has just wrapped,
  // the column is already 0 and no second row is skipped.
  if (!pen.absolute && pen.column != 0) {
    pen.column = 0;
    pen.row += 1;
    pen.x = w.textX;
    pen.y = RowTop(w, pen.row);
  }
  return count;
}

}  // namespace qandor
