// String images: a picture made of text, one cell per colour, each cell the
// text in that colour beside its mask (transparency mode 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qandor {

struct Interpreter;
class ImageObject;

struct StringImageRequest {
  std::vector<uint32_t> colours;  // 0xRRGGBB, one cell each
  std::string text;               // Shift-JIS
  bool sized = false;             // a size block gave the character size
  int charWidth = 0, charHeight = 0, charSpacing = 0;
};

// The font a string image is drawn with.
struct StringImageFont {
  std::string face;  // Shift-JIS face name
  int charWidth = 0;
  int charHeight = 0;
  int pitch = 0;  // advance from one two-byte cell to the next
  bool bold = false;
  bool shadow = false;
};

// With a size block: the text window's face, bold and shadow with the
// block's sizes; else the sprite font (`spfont`) if one is set; else the
// text window's font.
StringImageFont StringImageFontFor(Interpreter& in, const StringImageRequest& request);

// Cell geometry: each cell is two pictures of width x height side by side.
struct StringImageSize {
  int width = 0;
  int height = 0;
};

// With a size block, pitch p = w + s: width = L * p / 2, plus w - p when
// p < w; height = h. Otherwise the font pitch and height given (the sprite
// font's, or the text window's).
StringImageSize StringImageCellSize(const StringImageRequest& request, int fontPitch, int fontHeight);

// Builds the string image into the object: a 24-bit surface of
// 2 * width * colours by height, transparency mode 1, cell 0, cells that
// change only by command.
void RenderStringImage(Interpreter& in, ImageObject& image, const StringImageRequest& request);

}  // namespace qandor
