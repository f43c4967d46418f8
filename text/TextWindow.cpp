/*
 * Keeps the text window's position, picture and page record in step. Pixel positions are worked
 * out from the current column and row, line ends feed the record, and the window comes and goes by
 * composing the screen and then running an effect. Single cells skip composition: they go straight
 * into the displayed picture and, if wanted, into the glyph layers, from which later compositions
 * can draw them again.
 */
#include "text/TextWindow.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "persist/SavePoint.h"
#include "script/ErrorReport.h"
#include "text/ClickCursors.h"

namespace qandor {
namespace {

// Without a 24-bit picture the result has null bits, and the drawing functions then return without
// doing anything.
BgrSurface DisplayTarget(Interpreter& in) {
  DibSurface& dib = in.graphics.displaySurface.dib;
  if (!dib.HoldsPicture() || dib.BitCount() != 24 || !dib.bits()) return {};
  return BgrSurface{dib.bits(), dib.stride, dib.width, dib.height};
}

// The glyph layers follow the screen size.
GlyphLayerView LayersFor(Interpreter& in) {
  // A screen size of 0 is raised to 1, and the view is taken after the resize so that it describes
  // the current buffers.
  GlyphLayers& layers = in.text.glyphLayers;
  const int w = std::max(in.shell.screenWidth, 1), h = std::max(in.shell.screenHeight, 1);
  if (layers.width != w || layers.height != h) layers.Resize(w, h);
  return layers.View();
}

}  // namespace

// Far-off positions (a `locate` beyond any screen) stay far off without
// overflowing; the window check then refuses them.
int Coordinate(int64_t origin, int64_t cells, int64_t pitch) {
  // The product is formed in 64 bits: 100000000 cells of 26 pixels would not fit an int and come
  // out as 1073741824. The limit also leaves room to add a cell size to the result.
  constexpr int64_t kFar = int64_t{1} << 30;
  return static_cast<int>(std::clamp(origin + cells * pitch, -kFar, kFar));
}

Point TextPositionWithoutRuby(const TextWindow& w) {
  // In vertical text `row` counts lines from the right, so with 20 columns row 0 lies 19 pitches
  // from textX, and `column` runs downwards.
  if (w.vertical) {
    return {Coordinate(w.textX, int64_t{w.columns} - w.row - 1, w.pitchX),
            Coordinate(w.textY, w.column, w.pitchY)};
  }
  return {Coordinate(w.textX, w.column, w.pitchX), Coordinate(w.textY, w.row, w.pitchY)};
}

Point TextPosition(const TextWindow& w) {
  Point p = TextPositionWithoutRuby(w);
  // With pitch 30 and font size 26, vertical text moves 4 pixels left and horizontal text 4 pixels
  // down, which frees the gap on the ruby's side.
  if (w.rubyOn) {
    if (w.vertical) p.x = Coordinate(p.x, 1, int64_t{w.fontWidth} - w.pitchX);
    else p.y = Coordinate(p.y, 1, int64_t{w.pitchY} - w.fontHeight);
  }
  return p;
}

void NewLine(Interpreter& in) {
  // Runs before the record and the position change, so it meets the state as it was on the old
  // line.
  FreezeSavePoint(in);
  TextWindow& w = in.text.window;
  RecordLineFeed(in);
  w.column = 0;
  w.row += 1;
  // The row has already moved on: with 8 rows, ending the line at row 7 gives 8 and reports the
  // error.
  if (w.row >= w.rows) ReportError(in, "エラー", "文字が枠をはみ出してしまいました。");
}

void ClearTextWindow(Interpreter& in) {
  TextWindow& w = in.text.window;
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  w.column = 0;
  w.row = 0;
  // The layers are emptied before the composition below, which would otherwise draw the old page's
  // text again.
  LayersFor(in);
  in.text.glyphLayers.Clear();
  in.text.fontFace = in.text.defaultFontFace;
  // For a window that is not on the screen, resetting the state is enough.
  if (!layer.windowDrawn) return;
  const Rect clipped = ClippedWindowRect(in);
  Rect r{clipped.left, clipped.top, clipped.right + 2, clipped.bottom + 2};
  ComposeScreen(in, r);
  RunEffect(in, kEffectInstant, 0, "", &r);
  layer.windowDrawn = 1;
  layer.windowShown = 1;
}

Rect ClippedWindowRect(const Interpreter& in) {
  const TextWindowLayer& layer = in.graphics.screen.textWindow;
  const int maxX = in.shell.screenWidth - 1, maxY = in.shell.screenHeight - 1;
  // std::clamp needs its lower bound not to exceed the upper one, so a limit of -1 is raised to 0.
  // ResetText's right edge, the full screen width of say 640, becomes 639 here.
  auto clamp = [](int v, int hi) { return std::clamp(v, 0, std::max(hi, 0)); };
  Rect r{clamp(layer.windowLeft, maxX), clamp(layer.windowTop, maxY), clamp(layer.windowRight, maxX),
         clamp(layer.windowBottom, maxY)};
  // The clamp has turned an empty screen into the single pixel 0, 0, so emptiness has to be marked
  // by hand.
  if (maxX < 0 || maxY < 0) r.right = r.left - 1;
  return r;
}

void BringWindowIn(Interpreter& in, const Rect& clipped) {
  // Must be set before composing, so that the new picture contains the window.
  in.graphics.screen.textWindow.windowShown = 1;
  ComposeScreen(in);
  const EffectState& e = in.graphics.effects;
  // A copy, so the mask name stays valid if the effect state changes while the effect runs.
  const std::string mask = e.windowEffectMask;
  Rect r{clipped.left, clipped.top, clipped.right + 2, clipped.bottom + 2};
  RunEffect(in, e.windowEffectBase, e.windowEffectDuration, mask, &r);
}

void TakeWindowAway(Interpreter& in) {
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  // The mode is forced on for this one call and then restored, so the game's own setting survives.
  const int eraseMode = layer.eraseMode;
  layer.eraseMode = 1;
  EraseTextWindowWithEffect(in);
  layer.eraseMode = eraseMode;
}

CellStyle CurrentCellStyle(const Interpreter& in) {
  const TextWindow& w = in.text.window;
  CellStyle style;
  style.face = w.vertical ? "@" + in.text.fontFace : in.text.fontFace;
  style.width = w.fontWidth;
  style.height = w.fontHeight;
  style.bold = w.bold != 0;
  style.vertical = w.vertical != 0;
  return style;
}

void DrawCell(Interpreter& in, const CellStyle& style, uint8_t first, uint8_t second, Rgb colour, int x,
              int y, bool intoLayers) {
  const BgrSurface target = DisplayTarget(in);
  if (!target.bits) return;
  const GlyphLayerView layers = LayersFor(in);
  const bool shadow = in.graphics.screen.textWindow.shadow != 0;
  DrawGlyph(in.text.glyphCache, style, first, second, colour, shadow, target, intoLayers ? &layers : nullptr,
            x, y);
  // One column more on the right for the shadow.
  PresentDisplay(in, Rect{x, y, x + style.width, y + style.height - 1});
}

void DrawRubyText(Interpreter& in, const CellStyle& style, std::string_view ruby, int x, int y) {
  const BgrSurface target = DisplayTarget(in);
  if (!target.bits || ruby.empty()) return;
  // The rasteriser reports the area it touched; right < left means there is nothing to present.
  const Rect drawn = DrawRuby(in.text.glyphCache.rasteriser(), style, ruby, target, x, y);
  if (drawn.right >= drawn.left) PresentDisplay(in, drawn);
}

void ResetText(Interpreter& in) {
  TextState& text = in.text;
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  const TextWindow defaults;
  TextWindow& w = text.window;

  // Recording must be on before ClearHistory below, because the CommitPage it ends with returns
  // early when recording is off. The buffer is empty by then, so no blank page is stored, but the
  // page is marked as stored until the next cell or line feed.
  text.lookback.lookbackRecording = 1;
  layer.textMode = 1;
  layer.eraseMode = 1;
  layer.keepForStanding = 0;
  text.loadDone = 0;
  text.waitInterrupted = 0;
  text.skipMode = 0;
  text.autoClickOn = 0;
  text.autoMode = 0;
  w.bold = defaults.bold;
  layer.shadow = 1;
  ClearHistory(in);
  text.fontFace = text.defaultFontFace;
  w.textColour = defaults.textColour;

  LoadDefaultCursors(in);

  w.textX = defaults.textX;
  w.textY = defaults.textY;
  w.columns = defaults.columns;
  w.rows = defaults.rows;
  w.fontWidth = defaults.fontWidth;
  w.fontHeight = defaults.fontHeight;
  w.pitchX = defaults.pitchX;
  w.pitchY = defaults.pitchY;
  w.textSpeed = defaults.textSpeed;
  w.windowImageFile.clear();
  w.column = 0;
  w.row = 0;
  w.links.clear();
  layer.windowColour = 0x999999;
  layer.windowImage.ResetImage();
  layer.windowLeft = 0;
  layer.windowTop = 0;
  layer.windowRight = in.shell.screenWidth;
  layer.windowBottom = in.shell.screenHeight;
  layer.windowShown = 0;
  layer.windowDrawn = 0;
  ClearDirtyRect(in);

  ClickState& click = text.click;
  click.cursorKind = 0;
  // Only the placement and file name are set again; the pictures loaded by LoadDefaultCursors
  // above must stay.
  for (ClickCursor& cursor : click.cursors) {
    cursor.cursorFile.clear();
    cursor.cursorRelative = 1;
    cursor.cursorOffsetX = 0;
    cursor.cursorOffsetY = 0;
  }
  LayersFor(in);
  text.glyphLayers.Clear();
}

}  // namespace qandor
