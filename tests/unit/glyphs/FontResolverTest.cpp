// The font resolver: fallbacks for missing faces, installed Japanese faces and synthetic bold.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include "glyphs/FontResolver.h"

namespace qandor {
namespace {

// Looks into the file itself, not at fontconfig's word, for Japanese glyphs.
bool FileHasJapaneseGlyphs(const FontFile& font) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face;
  bool ok = FT_New_Face(library, font.path.c_str(), font.index, &face) == 0;
  if (ok) {
    // One hiragana, one kanji and one katakana character must all be present; FreeType returns
    // glyph index 0 for a character the font lacks.
    for (FT_ULong c : {0x3042ul, 0x6F22ul, 0x30A2ul}) ok = ok && FT_Get_Char_Index(face, c) != 0;
    FT_Done_Face(face);
  }
  // Reached whether or not the face opened; an opened face has already been released above.
  FT_Done_FreeType(library);
  return ok;
}

TEST(FontResolver, FallsBackToIpaGothicForWindowsAndMissingFaces) {
  struct Case {
    const char* why;
    std::string face;  // Shift-JIS
  };
  // The rows range from Windows names to bytes that are not valid text, and all must end at the
  // same fallback family.
  const Case cases[] = {
      {"the default Windows face", "ＭＳ ゴシック"},
      {"its English name", "MS Gothic"},
      {"a vertical face name", "@ＭＳ ゴシック"},
      {"a face that is not installed", "存在しない書体"},
      {"an installed face without Japanese", "DejaVu Sans"},
      {"no name", ""},
      {"broken Shift-JIS", std::string("\x81\x20\xff", 3)},
  };
  for (const Case& c : cases) {
    std::optional<FontFile> font = ResolveFontFace(c.face, false);
    ASSERT_TRUE(font.has_value()) << c.why;
    EXPECT_EQ(font->family, kFallbackFontFamily) << c.why;
    // The family name alone would not prove that the chosen file can draw Japanese.
    EXPECT_TRUE(FileHasJapaneseGlyphs(*font)) << c.why << ": " << font->path;
  }
}

TEST(FontResolver, KeepsAnInstalledJapaneseFace) {
  // Needs this font installed on the test machine, otherwise the resolver falls back and the
  // family differs.
  std::optional<FontFile> font = ResolveFontFace("IPAPGothic", false);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->family, "IPAPGothic");
  EXPECT_TRUE(FileHasJapaneseGlyphs(*font));
}

TEST(FontResolver, BoldOfARegularOnlyFaceIsSynthetic) {
  std::optional<FontFile> bold = ResolveFontFace("ＭＳ ゴシック", true);
  ASSERT_TRUE(bold.has_value());
  EXPECT_TRUE(bold->syntheticBold);
  // The same face without bold must not carry the flag, so it depends on the request and not on
  // the file alone.
  EXPECT_FALSE(ResolveFontFace("ＭＳ ゴシック", false)->syntheticBold);
}

}  // namespace
}  // namespace qandor
