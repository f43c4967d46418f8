// Draws characters of a named face with FreeType, white on black, into 8-bit
// coverage pictures, the way the text drawing expects a font engine to: text
// drawn at a reference point with a font given by cell height and average
// character width, horizontal or vertical.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "glyphs/GlyphBuffers.h"

namespace qandor {

// A font as the text drawing names it.
struct FontSpec {
  std::string face;   // Shift-JIS face name (a leading '@' is ignored)
  int height = 0;     // character cell height in pixels
  int width = 0;      // average character width: a half-width character's advance
  bool bold = false;  // weight 700: the bold style, or the regular one emboldened
  // Vertical text: the text runs downwards; full-width characters stand
  // upright in their vertical forms, half-width ones lie turned clockwise.
  // `height` then spans across the line and `width` along it.
  bool vertical = false;
  bool antialias = true;  // false: plain on/off pixels
};

// Fonts larger than this (height or width, in pixels) draw nothing: a glyph
// is rendered whole before it is cut to the canvas.
inline constexpr int kMaxFontPixels = 4096;

class GlyphRasteriser {
 public:
  GlyphRasteriser();
  ~GlyphRasteriser();
  GlyphRasteriser(GlyphRasteriser&&) noexcept;
  GlyphRasteriser& operator=(GlyphRasteriser&&) noexcept;

  // Draws `sjis` white into `canvas`, keeping the brighter value where
  // something is already drawn (a transparent background). (x, y) is the
  // top-left corner of the text; in vertical text its top-right corner.
  // Returns the advance in pixels along the text. Bytes that are not valid
  // Shift-JIS draw as '?'; parts outside the canvas are cut off.
  int DrawText(const FontSpec& font, std::string_view sjis, CoverageMap& canvas, int x, int y);

  // The advance DrawText would return, without drawing.
  int TextAdvance(const FontSpec& font, std::string_view sjis);

  // False when no face with Japanese glyphs is installed: nothing is drawn.
  bool HasFace(const FontSpec& font);

  // The UTF-8 family and file the face name resolved to (empty if none).
  std::string ResolvedFamily(const FontSpec& font);

  // Number of glyphs rendered so far (each character drawn counts once).
  long glyphsRendered() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qandor
