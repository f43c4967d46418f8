/*
 * Rebuilds a rectangle of composeSurface from the screen model, painting from back to front so
 * that later layers cover earlier ones. The order is background, sprites above humanz, standing
 * pictures, the remaining sprites, bars and numbers; windowBack decides where the colour filters
 * and the text window come in. The dirty rectangle is kept apart from this: the marking functions
 * grow it, but ComposeScreen neither reads nor clears it, so the caller passes it in and empties
 * it. Pictures reach the pixel blender through BlendImage, which wraps them in plain views.
 */
#include "graphics/Composition.h"

#include <algorithm>

#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "glyphs/MulTable.h"
#include "graphics/Blend.h"
#include "graphics/LayerPlugins.h"
#include "graphics/NumberLayer.h"
#include "graphics/TextWindowLayer.h"

namespace qandor {
namespace {

int ScreenWidth(const Interpreter& in) { return in.shell.screenWidth; }
int ScreenHeight(const Interpreter& in) { return in.shell.screenHeight; }

// Whether a picture is opaque and covers the whole screen, so that nothing
// behind it can show.
bool CoversScreen(const Interpreter& in, const ImageObject& image, int x, int y) {
  // The sums are taken in 64 bits because positions may lie near the ends of the int range.
  // Answering false merely costs a background copy, while a wrong true would leave old pixels
  // showing.
  return image.dib.bits() && image.transMode == kTransCopy && image.alpha == 255 && x <= 0 && y <= 0 &&
         static_cast<long long>(x) + image.CellWidth() >= ScreenWidth(in) &&
         static_cast<long long>(y) + image.dib.height >= ScreenHeight(in);
}

bool SpriteDrawn(const ScreenModel& model, int n) {
  const Sprite& s = model.sprites[n];
  if (s.spriteTag.empty() || !s.spriteVisible) return false;
  // While the menu is shown in this mode, sprites 0 to 9 are left out. The callers check
  // allSpritesHidden themselves.
  return !(model.menuPeloMode && model.menuShown && n < 10);
}

bool StandingDrawn(const ScreenModel& model) { return !model.allSpritesHidden || model.keepStandingOnHide; }

// The background need not be copied when an opaque picture that is drawn
// covers the screen. Only pictures that are actually drawn count: a covering
// sprite hidden by `allsphide` must not leave the old composition behind.
bool BackgroundHidden(const Interpreter& in) {
  const ScreenModel& model = in.graphics.screen;
  if (!model.allSpritesHidden) {
    for (int n = 0; n < kSpriteCount; ++n) {
      const Sprite& s = model.sprites[n];
      // Layer sprites are skipped because their own picture says nothing about what their plug-in
      // paints.
      if (SpriteDrawn(model, n) && s.spriteTag[0] != '*' &&
          CoversScreen(in, s.spriteImage, s.spriteX, s.spriteY))
        return true;
    }
  }
  if (StandingDrawn(model)) {
    for (const StandingPicture& p : model.standing)
      if (!p.tag.empty() && CoversScreen(in, p.image, p.x, p.y)) return true;
  }
  return false;
}

// The working area: left, top, width, height.
struct Area {
  int left, top, width, height;
  // Right and Bottom are inclusive: left 10 with width 5 gives 14.
  int Right() const { return left + width - 1; }
  int Bottom() const { return top + height - 1; }
};

void CopyBackground(Interpreter& in, const Area& a) {
  GraphicsState& g = in.graphics;
  const ScreenModel& model = g.screen;
  // A bgAreaX of -1 means that no background area is set, so screen and background coordinates are
  // the same.
  if (model.bgAreaX == -1) {
    g.composeSurface.BlitInto(a.left, a.top, a.width, a.height, g.backgroundImage, a.left, a.top);
    return;
  }
  // The background sits at the area's corner; only the part of the working
  // area that lies inside the background area is copied, the rest is black.
  g.composeSurface.FillImage(a.left, a.top, a.left + a.width, a.top + a.height, 0);
  // This is the overlap of both areas, with x1 and y1 exclusive. With the working area starting at
  // 150 and the background area at 100 and 200 wide, columns 150 to 299 are copied, read from
  // background column 50 on.
  const int x0 = std::max(a.left, model.bgAreaX), y0 = std::max(a.top, model.bgAreaY);
  const long long x1 =
      std::min<long long>(a.left + a.width, static_cast<long long>(model.bgAreaX) + model.bgAreaWidth);
  const long long y1 =
      std::min<long long>(a.top + a.height, static_cast<long long>(model.bgAreaY) + model.bgAreaHeight);
  if (x1 <= x0 || y1 <= y0) return;
  g.composeSurface.BlitInto(x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), g.backgroundImage,
                            x0 - model.bgAreaX, y0 - model.bgAreaY);
}

void DrawSprites(Interpreter& in, int from, int to, const Rect& clip) {
  GraphicsState& g = in.graphics;
  // Counting down puts lower numbers on top. When from is below to, nothing is drawn, and
  // ComposeScreen relies on that at both ends of humanz.
  for (int n = from; n >= to; --n) {
    if (!SpriteDrawn(g.screen, n)) continue;
    Sprite& s = g.screen.sprites[n];
    // Layer sprites are drawn by their layer plug-in; their own picture is a
    // transparent 1 x 1 placeholder.
    if (s.spriteTag[0] == '*') {
      DrawLayerSprite(in, s, clip);
      continue;
    }
    BlendImage(s.spriteImage, g.composeSurface, clip, s.spriteX, s.spriteY);
  }
}

void DrawStandingPictures(Interpreter& in, const Rect& clip) {
  GraphicsState& g = in.graphics;
  for (StandingPicture& p : g.screen.standing)
    if (!p.tag.empty()) BlendImage(p.image, g.composeSurface, clip, p.x, p.y);
}

bool Meets(long long l, long long t, long long r, long long b, const Area& a) {
  // The callers pass x + width, one past the last column, so an item that merely touches the
  // area's left or top edge still passes. This is a coarse filter before the real work.
  return l <= a.Right() && r >= a.left && t <= a.Bottom() && b >= a.top;
}

void DrawBars(Interpreter& in, const Area& a) {
  GraphicsState& g = in.graphics;
  for (const BarSlot& bar : g.screen.bars) {
    // An x of -1 marks an unused slot, and a maximum of 0 would divide by zero below.
    if (bar.x == -1 || bar.maximum == 0) continue;
    if (!Meets(bar.x, bar.y, static_cast<long long>(bar.x) + bar.width,
               static_cast<long long>(bar.y) + bar.height, a))
      continue;
    // Value 30 of maximum 120 on a bar 200 wide gives 50 pixels. The product is formed in 64 bits,
    // so large script values do not overflow.
    const long long length = static_cast<long long>(bar.value) * bar.width / bar.maximum;
    if (length <= 0) continue;
    // Cut to the working area so that pixels outside it stay as composed.
    const long long l = std::max<long long>(bar.x, a.left), t = std::max<long long>(bar.y, a.top);
    const long long r = std::min<long long>(bar.x + length, a.left + a.width);
    const long long b = std::min<long long>(static_cast<long long>(bar.y) + bar.height, a.top + a.height);
    if (l < r && t < b)
      g.composeSurface.FillImage(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r),
                                 static_cast<int>(b), static_cast<uint32_t>(bar.colour));
  }
}

void DrawNumbers(Interpreter& in, const Area& a) {
  GraphicsState& g = in.graphics;
  for (const NumberSlot& number : g.screen.numbers) {
    if (number.x == -1) continue;
    // The rectangle tested is four character widths wide.
    if (!Meets(number.x, number.y, number.x + 4LL * number.charWidth,
               static_cast<long long>(number.y) + number.charHeight, a))
      continue;
    DrawNumber(in, number, Rect{a.left, a.top, a.Right(), a.Bottom()});
  }
}

void InvertBytes(ImageObject& target, const Rect& area) {
  // The corners are inclusive, hence the + 1, and a pixel has three bytes. Rows are written
  // without a bounds check, so the area must lie inside the target.
  const int bytes = 3 * (area.right - area.left + 1);
  for (int y = area.top; y <= area.bottom; ++y) {
    uint8_t* p = target.dib.Row(y) + 3 * area.left;
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
  }
}

void TintGrey(ImageObject& target, const Rect& area, int red, int green, int blue) {
  // The tints come from script values; clamping them keeps the row index inside the table.
  const auto& tintBlue = mulTable[std::clamp(blue, 0, 255)];
  const auto& tintGreen = mulTable[std::clamp(green, 0, 255)];
  const auto& tintRed = mulTable[std::clamp(red, 0, 255)];
  for (int y = area.top; y <= area.bottom; ++y) {
    uint8_t* p = target.dib.Row(y) + 3 * area.left;
    for (int x = area.left; x <= area.right; ++x, p += 3) {
      // The plain average is taken before the pixel is overwritten: 30, 60 and 90 give 60. It
      // stays within 0..255 and so can index a table row.
      const int grey = (p[0] + p[1] + p[2]) / 3;
      p[0] = tintBlue[grey];
      p[1] = tintGreen[grey];
      p[2] = tintRed[grey];
    }
  }
}

}  // namespace

void AddDirtyRect(Interpreter& in, int left, int top, int right, int bottom) {
  DirtyRect& d = in.graphics.screen.dirtyRect;
  // An empty rectangle is replaced, not extended, so that its reset corners do not enter the
  // minimum and maximum. Otherwise the result is the bounding box of both, which may take in
  // unchanged pixels between them.
  if (d.Empty()) {
    d = DirtyRect{left, top, right, bottom};
  } else {
    d.left = std::min(d.left, left);
    d.top = std::min(d.top, top);
    d.right = std::max(d.right, right);
    d.bottom = std::max(d.bottom, bottom);
  }
  d.left = std::max(d.left, 0);
  d.top = std::max(d.top, 0);
  d.right = std::min(d.right, ScreenWidth(in) - 1);
  d.bottom = std::min(d.bottom, ScreenHeight(in) - 1);
}

void MarkImageRect(Interpreter& in, const ImageObject& image, int x, int y) {
  // At x 10 a cell 100 wide gives a right edge of 111. The sum is made in 64 bits and limited to
  // INT32_MAX, so a far-off position cannot wrap round to a negative edge.
  const long long right = static_cast<long long>(x) + image.CellWidth() + 1;
  const long long bottom = static_cast<long long>(y) + image.dib.height + 1;
  AddDirtyRect(in, x, y, static_cast<int>(std::min<long long>(right, INT32_MAX)),
               static_cast<int>(std::min<long long>(bottom, INT32_MAX)));
}

// Width and height lie one past the last pixel; AddDirtyRect cuts them back.
void MarkWholeScreen(Interpreter& in) { AddDirtyRect(in, 0, 0, ScreenWidth(in), ScreenHeight(in)); }

Rect DirtyRectOf(const Interpreter& in) {
  const DirtyRect& d = in.graphics.screen.dirtyRect;
  return Rect{d.left, d.top, d.right, d.bottom};
}

void ClearDirtyRect(Interpreter& in) { in.graphics.screen.dirtyRect = DirtyRect{}; }

void ComposeScreen(Interpreter& in) {
  ComposeScreen(in, Rect{0, 0, ScreenWidth(in) - 1, ScreenHeight(in) - 1});
}

void ComposeScreen(Interpreter& in, const Rect& rect) {
  GraphicsState& g = in.graphics;
  ScreenModel& model = g.screen;
  if (!g.composeSurface.dib.bits()) return;
  // The area has to fit both the screen and the surface, whichever is smaller.
  const int screenW = std::min(ScreenWidth(in), g.composeSurface.dib.width);
  const int screenH = std::min(ScreenHeight(in), g.composeSurface.dib.height);

  // One pixel beyond the rectangle on the right and at the bottom, cut to
  // the screen.
  Area a{rect.left, rect.top, rect.right - rect.left + 2, rect.bottom - rect.top + 2};
  // The width is cut before left is reset, since the cut needs the negative value. A rectangle
  // from -5 to 10 starts with width 17 and ends as columns 0 to 11.
  if (a.left < 0) a.width += a.left, a.left = 0;
  if (a.top < 0) a.height += a.top, a.top = 0;
  a.width = std::min(a.width, screenW - a.left);
  a.height = std::min(a.height, screenH - a.top);
  if (a.width <= 0 || a.height <= 0) return;
  // The clip may reach one pixel past the screen, and BlendPixels cuts it to the target. The
  // filters do no such cutting, so they get the area already cut.
  const Rect clip{a.left, a.top, rect.right + 1, rect.bottom + 1};
  const Rect area{a.left, a.top, a.Right(), a.Bottom()};

  // `humanz` is stored as given; values beyond 0..255 act as the nearest end.
  const int humanz = std::clamp(model.humanz, -1, kSpriteCount - 1);
  if (!BackgroundHidden(in)) CopyBackground(in, a);
  // Sprites above humanz go behind the standing pictures, the others in front. With humanz at -1
  // this call draws the whole range and the later one nothing; at kSpriteCount - 1 it is the
  // reverse.
  if (!model.allSpritesHidden) DrawSprites(in, kSpriteCount - 1, humanz + 1, clip);
  if (StandingDrawn(model)) DrawStandingPictures(in, clip);
  // With windowBack set, the filters and the text window come before the front sprites, which
  // therefore cover the window and keep their own colours.
  if (model.windowBack) {
    ApplyColourFilters(in, g.composeSurface, area);
    if (model.textWindow.windowShown) DrawTextWindowLayer(in, g.composeSurface, area);
  }
  if (!model.allSpritesHidden) DrawSprites(in, humanz, 0, clip);
  // Here the filters also take in the front sprites, but still run before the bars, the numbers
  // and the text window are drawn.
  if (!model.windowBack) ApplyColourFilters(in, g.composeSurface, area);

  const bool menuOverPelo = model.menuShown && model.menuPeloMode;
  if (!menuOverPelo) DrawBars(in, a);
  if (!menuOverPelo) DrawNumbers(in, a);
  if (model.textWindow.windowShown && !model.windowBack) DrawTextWindowLayer(in, g.composeSurface, area);
}

void ApplyColourFilters(Interpreter& in, ImageObject& target, const Rect& area) {
  const ScreenModel& model = in.graphics.screen;
  if (!target.dib.bits() || target.dib.BitCount() != 24) return;
  // Mode 1 inverts before the tint and mode 2 after it. Without the tint both give the same
  // picture.
  if (model.negaMode == 1) InvertBytes(target, area);
  if (model.monocroOn) TintGrey(target, area, model.monocroRed, model.monocroGreen, model.monocroBlue);
  if (model.negaMode == 2) InvertBytes(target, area);
}

BlendSource BlendSourceOf(const ImageObject& image) {
  BlendSource s;
  const DibSurface& dib = image.dib;
  s.bits = dib.bits();
  s.width = dib.width;
  s.height = dib.height;
  s.stride = dib.stride;
  s.bitCount = dib.BitCount();
  s.paletteSize = dib.paletteSize;
  // The palette stays null unless it has the full 256 entries, so that any 8-bit index is valid;
  // the blender draws nothing for an 8-bit picture without it. The view borrows the image's memory
  // and must not outlive it.
  if (dib.palette.size() >= 256 && dib.paletteSize == 256)
    s.palette = reinterpret_cast<const uint8_t*>(dib.palette.data());
  s.transMode = image.transMode;
  s.alpha = image.alpha;
  s.cell = image.cell;
  s.cellCount = image.cellCount;
  s.keyRed = image.keyRed;
  s.keyGreen = image.keyGreen;
  s.keyBlue = image.keyBlue;
  s.keyIndex = image.keyIndex;
  return s;
}

BlendTarget BlendTargetOf(ImageObject& image) {
  // Another depth yields an empty view with null bits and zero size.
  if (image.dib.BitCount() != 24) return BlendTarget{};
  return BlendTarget{image.dib.bits(), image.dib.width, image.dib.height, image.dib.stride};
}

void BlendImage(ImageObject& source, ImageObject& target, const Rect& clip, int x, int y) {
  if (source.cell >= source.cellCount) source.cell = source.cellCount - 1;
  BlendPixels(BlendSourceOf(source), BlendTargetOf(target), clip, x, y);
}

void BlendImage(ImageObject& source, ImageObject& target, int x, int y) {
  BlendImage(source, target, Rect{0, 0, target.dib.width - 1, target.dib.height - 1}, x, y);
}

void PresentWholeScreen(Interpreter& in) {
  // Nothing is recomposed here, and without display pixels the window is left alone.
  PixelView view = DisplayView(in.graphics);
  if (!view.bits) return;
  in.platform.Present(view, Rect{0, 0, in.shell.screenWidth - 1, in.shell.screenHeight - 1});
}

}  // namespace qandor
