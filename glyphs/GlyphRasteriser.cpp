/*
 * Draws Shift-JIS text into grey canvases with FreeType and measures it through the same layout
 * code. Draw resolves the face name to an opened font, splits the bytes into characters and maps
 * them to code points. Horizontal text is one run; vertical text alternates between upright
 * double-byte characters and half-width runs turned on their side. A null canvas means measure
 * only. Font files, name choices and code points are cached as long as the object lives. Size and
 * glyph slot belong to the FreeType face, so set the size before loading a glyph and use its
 * bitmap before the next load.
 */
#include "glyphs/GlyphRasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "glyphs/FontResolver.h"
#include "glyphs/VerticalForms.h"
#include "platform/Encoding.h"

namespace qandor {
namespace {

// One opened font file with the metrics the layout needs, in font units.
struct LoadedFace {
  // Owned and released by the destructor, so the FreeType library must outlive this object.
  FT_Face face = nullptr;
  VerticalForms verticalForms;
  int unitsPerEm = 1000;
  int ascender = 880;      // top of the em box above the baseline
  int descender = -120;    // bottom of the em box (negative: below the baseline)
  int fullAdvance = 1000;  // advance of a full-width character
  // The size last set on the face, in 26.6 pixels; -1 means unknown and makes the next SetSize
  // call FreeType.
  FT_F26Dot6 sizeX = -1, sizeY = -1;

  ~LoadedFace() {
    if (face) FT_Done_Face(face);
  }
  // The em box is fitted into the cell: the faces games name have their em
  // box as the cell, so glyphs keep the size the layout was made for.
  int BoxUnits() const { return std::max(unitsPerEm, ascender - descender); }
};

// What a name and weight resolved to. The face is borrowed from Impl::files and is null when no
// font could be found or opened.
struct FaceChoice {
  LoadedFace* face = nullptr;
  bool syntheticBold = false;
  std::string family;
};

// One character of Shift-JIS text: a double-byte character or a single byte.
struct TextUnit {
  uint16_t code = 0;
  bool doubleByte = false;
};

// A lead byte takes the next byte as its partner; a lead byte at the very end has none and becomes
// a single-byte unit.
std::vector<TextUnit> SplitUnits(std::string_view sjis) {
  std::vector<TextUnit> units;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(sjis[i]);
    if (IsSjisLeadByte(b) && i + 1 < sjis.size()) {
      units.push_back({static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(sjis[i + 1])), true});
      ++i;
    } else {
      units.push_back({b, false});
    }
  }
  return units;
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A byte that cannot start a sequence, or a sequence cut off by the end of the string, gives
    // '?' and decoding resumes one byte later.
    if (extra < 0 || i + extra >= s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask strips the length bits. For E3 81 82, extra is 2 and the mask 0x0F, leaving 3;
    // shifting in 0x01 and 0x02 gives 0x3042.
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// Keeps the brighter of the canvas and the glyph bitmap at (left, top).
void BlitMax(const FT_Bitmap& bitmap, CoverageMap& canvas, int left, int top) {
  int width = static_cast<int>(bitmap.width);
  // Bitmap columns c0 to c1 - 1 land on the canvas: a bitmap 10 wide at left = -3 on a canvas 5
  // wide keeps columns 3 to 7.
  int c0 = std::max(0, -left), c1 = std::min(width, canvas.width - left);
  if (c0 >= c1) return;
  bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    int y = top + static_cast<int>(row);
    if (y < 0 || y >= canvas.height) continue;
    // Rows are stepped by pitch, since FreeType may pad them beyond the bitmap's width.
    const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint8_t* dst = &canvas.pixels[static_cast<size_t>(y) * canvas.width];
    if (mono) {
      // One bit per pixel with the leftmost in the highest bit: column 10 is bit 5 of byte 1.
      for (int col = c0; col < c1; ++col)
        if ((src[col >> 3] >> (7 - (col & 7))) & 1) dst[left + col] = 255;
    } else {
      for (int col = c0; col < c1; ++col) dst[left + col] = std::max(dst[left + col], src[col]);
    }
  }
}

}  // namespace

struct GlyphRasteriser::Impl {
  FT_Library library = nullptr;
  // Keyed by path and face index. A null entry records a file that failed to open, so it is not
  // tried again; the pointers keep each LoadedFace at a fixed address for FaceChoice.
  std::map<std::pair<std::string, int>, std::unique_ptr<LoadedFace>> files;
  std::map<std::pair<std::string, bool>, FaceChoice> names;
  // Keyed by TextUnit::code. Single bytes stay below 0x100 and double-byte codes lie above, so the
  // two kinds cannot collide.
  std::unordered_map<uint32_t, std::vector<uint32_t>> codepoints;
  CoverageMap strip;  // a half-width run of vertical text before it is turned
  long rendered = 0;

  Impl() { FT_Init_FreeType(&library); }
  ~Impl() {
    // The faces must go first: FT_Done_FreeType destroys the faces still open, and releasing them
    // again afterwards would touch freed memory.
    files.clear();
    if (library) FT_Done_FreeType(library);
  }

  const FaceChoice& Choose(const FontSpec& font) {
    std::string name = font.face;
    // A leading '@' is the Windows mark for a vertical face. It is dropped, so both spellings
    // share one entry; the layout direction comes from font.vertical alone.
    if (!name.empty() && name.front() == '@') name.erase(0, 1);
    auto key = std::make_pair(name, font.bold);
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    FaceChoice choice;
    if (std::optional<FontFile> file = ResolveFontFace(name, font.bold)) {
      choice.face = Open(file->path, file->index);
      choice.syntheticBold = file->syntheticBold;
      if (choice.face) choice.family = file->family;
    }
    // Entries of a std::map do not move, so the reference stays valid as more names are added.
    return names.emplace(key, choice).first->second;
  }

  LoadedFace* Open(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    auto it = files.find(key);
    if (it != files.end()) return it->second.get();
    auto loaded = std::make_unique<LoadedFace>();
    if (!library || FT_New_Face(library, path.c_str(), index, &loaded->face) != 0) {
      // Keeps the destructor from releasing a face that was never opened.
      loaded->face = nullptr;
      files.emplace(key, nullptr);
      return nullptr;
    }
    ReadMetrics(*loaded);
    return files.emplace(key, std::move(loaded)).first->second.get();
  }

  static void ReadMetrics(LoadedFace& f) {
    FT_Face face = f.face;
    if (face->units_per_EM > 0) f.unitsPerEm = face->units_per_EM;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF; the face's general ascender and
    // descender are used then.
    int asc = os2 && os2->version != 0xFFFF ? os2->sTypoAscender : face->ascender;
    int desc = os2 && os2->version != 0xFFFF ? os2->sTypoDescender : face->descender;
    // An empty, inverted or implausibly tall span is replaced by a split of the em at 88 percent:
    // 2048 units give 1802 and -246.
    if (asc > desc && asc - desc < 4 * f.unitsPerEm) {
      f.ascender = asc;
      f.descender = desc;
    } else {
      f.ascender = f.unitsPerEm * 88 / 100;
      f.descender = f.ascender - f.unitsPerEm;
    }
    f.fullAdvance = f.unitsPerEm;
    // Tries the ideographic space, then the hiragana letter at U+3042, both normally full width in
    // Japanese fonts; if neither gives an advance, the em size stays.
    for (FT_ULong c : {0x3000ul, 0x3042ul}) {
      FT_UInt gid = FT_Get_Char_Index(face, c);
      FT_Fixed advance = 0;
      if (gid && FT_Get_Advance(face, gid, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0) {
        f.fullAdvance = static_cast<int>(advance);
        break;
      }
    }
    FT_ULong length = 0;
    // With a null buffer the call only reports the table's length; the second call reads the
    // table. Without one, verticalForms stays as constructed.
    if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &length) == 0 && length > 0) {
      std::vector<uint8_t> gsub(length);
      if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, gsub.data(), &length) == 0)
        f.verticalForms = VerticalForms::FromGsub(gsub);
    }
  }

  const std::vector<uint32_t>& Codepoints(const TextUnit& unit) {
    auto it = codepoints.find(unit.code);
    if (it != codepoints.end()) return it->second;
    std::string bytes;
    if (unit.doubleByte) bytes.push_back(static_cast<char>(unit.code >> 8));
    bytes.push_back(static_cast<char>(unit.code & 0xFF));
    // A character may decode to several code points. Rehashing an unordered_map does not move its
    // elements, so references handed out earlier stay valid.
    return codepoints.emplace(unit.code, DecodeUtf8(SjisToUtf8(bytes))).first->second;
  }

  static bool SetSize(LoadedFace& f, double xppem, double yppem) {
    // Sizes are pixels per em, since a point is a pixel at 72 dpi. The minimum of 1 matters
    // because FreeType takes 0 to mean the same as the other dimension.
    FT_F26Dot6 sx = std::max<FT_F26Dot6>(1, std::lround(xppem * 64));
    FT_F26Dot6 sy = std::max<FT_F26Dot6>(1, std::lround(yppem * 64));
    if (sx == f.sizeX && sy == f.sizeY) return true;
    if (FT_Set_Char_Size(f.face, sx, sy, 72, 72) != 0) {
      // After a failure the face's size is uncertain, so the remembered one is dropped and the
      // next call sets it again.
      f.sizeX = f.sizeY = -1;
      return false;
    }
    f.sizeX = sx;
    f.sizeY = sy;
    return true;
  }

  // Loads and renders glyph `gid` at the current size into the face's slot.
  bool Render(LoadedFace& f, FT_UInt gid, const FontSpec& font, bool embolden) {
    // Smooth text skips embedded bitmaps. Mono text may use them, and then the slot already holds
    // a bitmap after loading, which is neither emboldened nor rendered below.
    FT_Int32 flags = font.antialias ? FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(f.face, gid, flags) != 0) return false;
    FT_GlyphSlot slot = f.face->glyph;
    // The strength is 1/24 of the em in 26.6 pixels: at 48 pixels per em it is 128, or 2 pixels.
    if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Embolden(&slot->outline,
                          FT_MulFix(f.face->units_per_EM, f.face->size->metrics.y_scale) / 24);
    FT_Render_Mode mode = font.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, mode) != 0) return false;
    ++rendered;
    return true;
  }

  // Draws code points left to right, the cell's top at `top`; returns the
  // advance in 26.6 pixels. With no canvas only the advance is computed.
  FT_Pos DrawRun(LoadedFace& f, const FaceChoice& choice, const FontSpec& font,
                 const std::vector<uint32_t>& cps, CoverageMap* canvas, FT_Pos pen, int top) {
    double box = f.BoxUnits();
    // font.width is the advance of a half-width character, so twice that must match fullAdvance: a
    // width of 36 gives 72 pixels per em when fullAdvance equals the em.
    if (!SetSize(f, 2.0 * font.width * f.unitsPerEm / f.fullAdvance, font.height * f.unitsPerEm / box))
      return 0;
    // A height of 72 with ascender 880 in a box of 1000 puts the baseline 63 pixels below the top.
    int baseline = static_cast<int>(std::lround(font.height * f.ascender / box));
    FT_Pos start = pen;
    for (uint32_t cp : cps) {
      FT_UInt gid = FT_Get_Char_Index(f.face, cp);
      if (!canvas) {
        FT_Fixed advance = 0;
        // These flags select the same hinting as Render does, so measured and drawn advances are
        // taken alike.
        if (FT_Get_Advance(f.face, gid, font.antialias ? FT_LOAD_NO_BITMAP : FT_LOAD_TARGET_MONO, &advance) ==
            0)
          pen += (advance + 512) >> 10;  // 16.16 to 26.6
        continue;
      }
      // A glyph that fails to load or render leaves no mark and does not move the pen.
      if (!Render(f, gid, font, font.bold && choice.syntheticBold)) continue;
      FT_GlyphSlot slot = f.face->glyph;
      // Only the drawing position is rounded, so a pen of 100 (1.56 pixels) draws at 2; the pen
      // keeps its fraction and rounding errors do not add up along the run.
      int x = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
      BlitMax(slot->bitmap, *canvas, x, top + baseline - slot->bitmap_top);
      pen += slot->advance.x;
    }
    return pen - start;
  }

  // One full-width character standing upright in vertical text, its cell
  // spanning `font.height` to the left of `right` and starting at `top`.
  int DrawUpright(LoadedFace& f, const FaceChoice& choice, const FontSpec& font, uint32_t cp,
                  CoverageMap* canvas, int right, int top) {
    double box = f.BoxUnits();
    double yppem = 2.0 * font.width * f.unitsPerEm / f.fullAdvance;
    // The sizes trade places in vertical text: font.height spans the cell across, and font.width
    // sets the scale down the column.
    if (!SetSize(f, font.height * f.unitsPerEm / box, yppem)) return 0;
    FT_UInt gid = FT_Get_Char_Index(f.face, cp);
    FT_Fixed units = 0;
    FT_Get_Advance(f.face, gid, FT_LOAD_NO_SCALE, &units);
    // The step down is the glyph's horizontal advance at the vertical scale: 1000 units of a
    // 1000-unit em at 72 pixels per em give 72.
    int advance = static_cast<int>(std::lround(static_cast<double>(units) * yppem / f.unitsPerEm));
    if (!canvas) return advance;
    // Only the shape is swapped for its vertical form. The advance comes from the original glyph
    // and is returned even if rendering fails, so the following text keeps its place.
    if (!Render(f, f.verticalForms.Substitute(gid), font, font.bold && choice.syntheticBold)) return advance;
    FT_GlyphSlot slot = f.face->glyph;
    int baseline = static_cast<int>(std::lround(yppem * f.ascender / f.unitsPerEm));
    BlitMax(slot->bitmap, *canvas, right - font.height + slot->bitmap_left,
            top + baseline - slot->bitmap_top);
    return advance;
  }

  // Half-width characters of vertical text: drawn as a horizontal run, then
  // turned a quarter clockwise so the run goes down with its top to the right.
  int DrawTurned(LoadedFace& f, const FaceChoice& choice, const FontSpec& font,
                 const std::vector<uint32_t>& cps, CoverageMap* canvas, int right, int top) {
    // Measured first, because the strip is allocated to the run's exact length.
    int advance = static_cast<int>((DrawRun(f, choice, font, cps, nullptr, 0, 0) + 32) >> 6);
    if (!canvas || advance <= 0 || font.height <= 0) return advance;
    strip = CoverageMap(advance, font.height);
    DrawRun(f, choice, font, cps, &strip, 0, 0);
    for (int v = 0; v < strip.height; ++v) {
      // Strip row v becomes a column counted from the right and strip column u a row counted down,
      // so strip pixel (0, 0) lands at (right - 1, top).
      int x = right - 1 - v;
      if (x < 0 || x >= canvas->width) continue;
      for (int u = 0; u < strip.width; ++u) {
        int y = top + u;
        if (y < 0 || y >= canvas->height) continue;
        uint8_t value = strip.At(u, v);
        if (value > canvas->At(x, y)) canvas->At(x, y) = value;
      }
    }
    return advance;
  }

  // Returns the advance along the text direction in whole pixels. Empty text, a size outside 1 to
  // kMaxFontPixels or a face that cannot be opened returns 0 and draws nothing.
  int Draw(const FontSpec& font, std::string_view sjis, CoverageMap* canvas, int x, int y) {
    if (font.height <= 0 || font.width <= 0 || sjis.empty()) return 0;
    if (font.height > kMaxFontPixels || font.width > kMaxFontPixels) return 0;
    const FaceChoice& choice = Choose(font);
    if (!choice.face) return 0;
    LoadedFace& f = *choice.face;
    std::vector<TextUnit> units = SplitUnits(sjis);
    if (!font.vertical) {
      std::vector<uint32_t> cps;
      for (const TextUnit& u : units) {
        const std::vector<uint32_t>& c = Codepoints(u);
        cps.insert(cps.end(), c.begin(), c.end());
      }
      return static_cast<int>((DrawRun(f, choice, font, cps, canvas, static_cast<FT_Pos>(x) * 64, y) + 32) >>
                              6);
    }
    // For vertical text x is the right edge of the column, and the pen moves down from y.
    int pen = y;
    for (size_t i = 0; i < units.size();) {
      const std::vector<uint32_t>& c = Codepoints(units[i]);
      if (units[i].doubleByte && c.size() == 1) {
        pen += DrawUpright(f, choice, font, c[0], canvas, x, pen);
        ++i;
        continue;
      }
      std::vector<uint32_t> run;
      // Gathers everything up to the next upright character into one strip. The first unit has
      // already failed the upright test, so at least one is consumed and the outer loop advances.
      for (; i < units.size(); ++i) {
        const std::vector<uint32_t>& more = Codepoints(units[i]);
        if (units[i].doubleByte && more.size() == 1) break;
        run.insert(run.end(), more.begin(), more.end());
      }
      pen += DrawTurned(f, choice, font, run, canvas, x, pen);
    }
    return pen - y;
  }
};

GlyphRasteriser::GlyphRasteriser() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
GlyphRasteriser::~GlyphRasteriser() = default;
// A moved-from object has no Impl left, so it may only be destroyed or assigned to.
GlyphRasteriser::GlyphRasteriser(GlyphRasteriser&&) noexcept = default;
GlyphRasteriser& GlyphRasteriser::operator=(GlyphRasteriser&&) noexcept = default;

int GlyphRasteriser::DrawText(const FontSpec& font, std::string_view sjis, CoverageMap& canvas, int x,
                              int y) {
  return impl_->Draw(font, sjis, &canvas, x, y);
}

int GlyphRasteriser::TextAdvance(const FontSpec& font, std::string_view sjis) {
  return impl_->Draw(font, sjis, nullptr, 0, 0);
}

// The first question about a face may open its font file; the answer is then cached for drawing as
// well.
bool GlyphRasteriser::HasFace(const FontSpec& font) { return impl_->Choose(font).face != nullptr; }

std::string GlyphRasteriser::ResolvedFamily(const FontSpec& font) { return impl_->Choose(font).family; }

// Rendered glyphs are not cached here, so drawing the same character twice counts 2; measuring
// adds nothing.
long GlyphRasteriser::glyphsRendered() const { return impl_->rendered; }

}  // namespace qandor
