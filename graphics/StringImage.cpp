/*
 * Builds a picture from text, with a coloured half and a mask half for each requested colour.
 * RenderStringImage picks the font, derives the cell size from it, allocates one wide surface and
 * draws the same text twice per colour. Size and drawing both depend on the font's pitch, so the
 * two must stay in step.
 */
#include "graphics/StringImage.h"

#include <algorithm>

#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "glyphs/GlyphCache.h"
#include "graphics/ImageTag.h"
#include "script/Expressions.h"

namespace qandor {
namespace {

// The text window's font.
StringImageFont TextWindowFont(Interpreter& in) {
  const TextWindow& window = in.text.window;
  StringImageFont font;
  font.face = in.text.fontFace;
  font.charWidth = window.fontWidth;
  font.charHeight = window.fontHeight;
  font.pitch = window.pitchX;
  font.bold = window.bold != 0;
  font.shadow = in.graphics.screen.textWindow.shadow != 0;
  return font;
}

BgrSurface PartOf(DibSurface& dib, int left, int width) {
  BgrSurface s;
  s.bits = dib.bits();
  s.stride = dib.stride;
  s.width = dib.width;
  // Three bytes per pixel: left = 72 moves the start by 216 bytes. The stride stays that of the
  // whole picture, while the width shrinks to one half-cell.
  s.height = dib.height;
  // Blending addresses pixels from the surface's top-left corner: move it.
  if (s.bits) s.bits += static_cast<size_t>(left) * 3;
  s.width = width;
  return s;
}

// Draws the text's cells into one w x h picture at column `left` of the
// object: `colour` glyphs over what is there, with the shadow if set.
void DrawCells(Interpreter& in, const StringImageFont& font, const std::string& text, Rgb colour,
               ImageObject& image, int left, int width) {
  CellStyle style;
  style.face = font.face;
  style.width = font.charWidth;
  style.height = font.charHeight;
  style.bold = font.bold;
  // An unusable character size draws no glyphs; the surface and the mask's white fill are still
  // made.
  if (style.width <= 0 || style.height <= 0 || style.width > kMaxCellSide || style.height > kMaxCellSide) {
    return;
  }
  BgrSurface target = PartOf(image.dib, left, width);
  // Two bytes make one cell, whether a double-byte character or two single-byte ones. An odd last
  // byte is paired with a space.
  for (size_t i = 0; i < text.size(); i += 2) {
    uint8_t first = static_cast<uint8_t>(text[i]);
    uint8_t second = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : ' ';
    int x = static_cast<int>(static_cast<int64_t>(i / 2) * font.pitch);
    if (x >= width) break;
    DrawGlyph(in.text.glyphCache, style, first, second, colour, font.shadow, target, nullptr, x, 0);
  }
}

}  // namespace

StringImageFont StringImageFontFor(Interpreter& in, const StringImageRequest& request) {
  StringImageFont window = TextWindowFont(in);
  if (request.sized) {
    window.charWidth = request.charWidth;
    window.charHeight = request.charHeight;
    window.pitch = SaturatedSum(request.charWidth, request.charSpacing);
    return window;
  }
  const SpriteFont& sprite = in.graphics.screen.spriteFont;
  // A width of -1 means no sprite font is set.
  if (sprite.charWidth == -1) return window;
  StringImageFont font;
  font.face = sprite.face;
  font.charWidth = sprite.charWidth;
  font.charHeight = sprite.charHeight;
  font.pitch = sprite.pitchX;
  font.bold = sprite.bold != 0;
  font.shadow = sprite.shadow != 0;
  return font;
}

StringImageSize StringImageCellSize(const StringImageRequest& request, int fontPitch, int fontHeight) {
  int64_t length = static_cast<int64_t>(request.text.size());
  StringImageSize size;
  if (request.sized) {
    int64_t pitch = int64_t{request.charWidth} + request.charSpacing;
    int64_t width = length * pitch / 2;
    // When characters overlap, the last one still needs its full width. Six bytes with width 24
    // and spacing -4 have pitch 20: 6 * 20 / 2 = 60, plus 4, is 64, which is the third cell's
    // start at 40 plus 24.
    if (pitch < request.charWidth) width += request.charWidth - pitch;
    size.width = static_cast<int>(std::clamp<int64_t>(width, 0, kMaxPictureSide));
    size.height = std::clamp(request.charHeight, 0, kMaxPictureSide);
  } else {
    size.width = static_cast<int>(std::clamp<int64_t>(length * fontPitch / 2, 0, kMaxPictureSide));
    size.height = std::clamp(fontHeight, 0, kMaxPictureSide);
  }
  return size;
}

void RenderStringImage(Interpreter& in, ImageObject& image, const StringImageRequest& request) {
  StringImageFont font = StringImageFontFor(in, request);
  StringImageSize cell = StringImageCellSize(request, font.pitch, font.charHeight);
  int cells = static_cast<int>(request.colours.size());
  // Two colours with 72 x 24 cells need a surface of 288 x 24.
  image.dib.CreateDib(2 * cell.width * cells, cell.height, 24);
  // Each cell: the text in its colour on black, then the mask, black glyphs
  // on white (the mask's black lets the text through).
  std::string keptTag = image.tag;
  for (int k = 0; k < cells; ++k) {
    // With a cell width of 72, the second colour has its text at 144 and its mask at 216.
    int textLeft = 2 * cell.width * k, maskLeft = textLeft + cell.width;
    uint32_t c = request.colours[k];
    // The bytes are taken from the top down: 0xFF8000 gives 255, 128, 0.
    Rgb colour{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
    DrawCells(in, font, request.text, colour, image, textLeft, cell.width);
    // White must be laid down before the black glyphs are drawn over it.
    image.FillImage(maskLeft, 0, maskLeft + cell.width, cell.height, 0xFFFFFF);
    DrawCells(in, font, request.text, Rgb{0, 0, 0}, image, maskLeft, cell.width);
  }
  // Put back so that the object keeps the tag it came with, whatever the drawing calls did to it.
  image.tag = keptTag;
  image.transMode = kTransAlpha;
  // A request without colours still counts as one cell, so the count is never zero.
  image.cellCount = cells > 0 ? cells : 1;
  image.cell = 0;
  image.cellDelay = kNoAutomaticCellChange;
  image.loopMode = kLoopNone;
  image.frameTime = in.platform.Now();
}

}  // namespace qandor
