// Finds the font file for a face name as scripts and settings give it
// (Shift-JIS, for example "ＭＳ ゴシック"), through fontconfig. The result
// always has Japanese glyphs: a face that is not installed, or one that lacks
// Japanese, falls back to IPAGothic (then to any Japanese face).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qandor {

struct FontFile {
  std::string path;
  int index = 0;               // face index inside the file (font collections)
  std::string family;          // UTF-8 family name of the face found
  bool syntheticBold = false;  // bold was asked for and the face has no bold style
};

// The face every unknown name falls back to.
inline constexpr const char* kFallbackFontFamily = "IPAGothic";

// `sjisFace` may carry the '@' of a vertical face name. Returns nothing only
// when no installed face covers Japanese text at all.
std::optional<FontFile> ResolveFontFace(std::string_view sjisFace, bool bold);

}  // namespace qandor
