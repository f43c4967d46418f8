/*
 * Finds a font file through fontconfig and blends UTF-8 text into 32-bit pixels with FreeType.
 * MeasureWidth and Draw walk a string the same way: NextCodePoint yields a character, FreeType
 * loads its glyph into the face's single slot, and the glyph's advance moves the position on.
 * Without a face, text measures 0 and nothing is drawn.
 */
#include "platform/sdl/DialogFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace qandor {

std::string JapaneseDialogFacePath() {
  std::string path;
  if (!FcInit()) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja:spacing=mono"));
  if (!pattern) return path;
  // fontconfig needs both substitutions done before a match; they fill in what the pattern leaves
  // open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // The string belongs to the match, so it is copied before the match is destroyed.
      path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

// The caller must keep i below the size. At least one byte is consumed on each call, so loops over
// a string end even on bad input.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra > s.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits. For E3 81 82, extra is 2 and the mask 0x0F,
  // leaving 3; the two following bytes make it 0xC1 and then 0x3042.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts with it.
    if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

void PopLastCodePoint(std::string& s) {
  while (!s.empty()) {
    uint8_t c = static_cast<uint8_t>(s.back());
    s.pop_back();
    // Continuation bytes (10xxxxxx) go one by one until the byte that starts the character has
    // gone too.
    if ((c & 0xC0) != 0x80) break;
  }
}

DialogFont::DialogFont(int pixelSize) : pixelSize_(pixelSize) {
  std::string path = JapaneseDialogFacePath();
  if (path.empty()) return;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  // Stored only once the face is open, so after any earlier failure both members stay null.
  library_ = library;
  face_ = face;
}

DialogFont::~DialogFont() {
  // The face goes first, because closing the library would free it as well.
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

int DialogFont::MeasureWidth(const std::string& utf8) {
  if (!face_) return 0;
  auto face = static_cast<FT_Face>(face_);
  int width = 0;
  for (size_t i = 0; i < utf8.size();) {
    if (FT_Load_Char(face, NextCodePoint(utf8, i), FT_LOAD_DEFAULT) == 0) {
      // FreeType advances are in 64ths of a pixel: 640 means 10 pixels.
      width += static_cast<int>(face->glyph->advance.x >> 6);
    }
  }
  return width;
}

int DialogFont::Draw(uint32_t* pixels, int width, int height, int pitch, int x, int y,
                     const std::string& utf8, uint32_t rgb) {
  if (!face_) return x;
  auto face = static_cast<FT_Face>(face_);
  int baseline = y + pixelSize_;
  for (size_t i = 0; i < utf8.size();) {
    // The character is already consumed, so a glyph that fails to load is skipped without moving
    // x.
    if (FT_Load_Char(face, NextCodePoint(utf8, i), FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    int left = x + g->bitmap_left;
    int top = baseline - g->bitmap_top;
    for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
      int py = top + row;
      if (py < 0 || py >= height) continue;
      for (int col = 0; col < static_cast<int>(bm.width); ++col) {
        int px = left + col;
        if (px < 0 || px >= width) continue;
        uint32_t a = bm.buffer[row * bm.pitch + col];
        if (a == 0) continue;
        uint32_t& dst = pixels[static_cast<size_t>(py) * pitch + px];
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          uint32_t s = (rgb >> shift) & 0xFF;
          uint32_t d = (dst >> shift) & 0xFF;
          // Coverage weighs text against background: 200 over 100 at coverage 128 gives 38300 /
          // 255 = 150. The result's alpha is always 0xFF.
          out |= ((s * a + d * (255 - a)) / 255) << shift;
        }
        dst = out;
      }
    }
    x += static_cast<int>(g->advance.x >> 6);
  }
  return x;
}

}  // namespace qandor
