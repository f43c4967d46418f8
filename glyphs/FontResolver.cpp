#include "glyphs/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

#include "platform/Encoding.h"

namespace qandor {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Family names compare without ASCII blanks and letter case, as fontconfig
// itself compares them ("IPA Gothic" is "ipagothic").
bool SameFamilyName(std::string_view a, std::string_view b) {
  auto next = [](std::string_view s, size_t& i) -> int {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return -1;
    unsigned char c = static_cast<unsigned char>(s[i++]);
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  };
  size_t i = 0, j = 0;
  for (;;) {
    int ca = next(a, i), cb = next(b, j);
    if (ca != cb) return false;
    if (ca < 0) return true;
  }
}

// The Windows faces games name most often, mapped to the IPA faces of the
// same style; each still falls back to IPAGothic when not installed.
const char* WindowsFaceAlias(const std::string& utf8) {
  struct Alias {
    const char* windowsName;
    const char* englishName;
    const char* family;
  };
  static const Alias kAliases[] = {
      {reinterpret_cast<const char*>(u8"ＭＳ ゴシック"), "MS Gothic", "IPAGothic"},
      {reinterpret_cast<const char*>(u8"ＭＳ 明朝"), "MS Mincho", "IPAMincho"},
      {reinterpret_cast<const char*>(u8"ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic"},
      {reinterpret_cast<const char*>(u8"ＭＳ Ｐ明朝"), "MS PMincho", "IPAPMincho"},
  };
  for (const Alias& a : kAliases) {
    if (SameFamilyName(utf8, a.windowsName) || SameFamilyName(utf8, a.englishName)) return a.family;
  }
  return nullptr;
}

// Hiragana, katakana, a kanji and the ideographic full stop: a face that has
// all four is taken to cover Japanese text.
bool CoversJapanese(FcPattern* match) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) return false;
  for (FcChar32 c : {0x3042u, 0x30A2u, 0x6F22u, 0x3002u})
    if (!FcCharSetHasChar(charset, c)) return false;
  return true;
}

bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
    if (SameFamilyName(reinterpret_cast<const char*>(name), family)) return true;
  }
  return false;
}

// Asks fontconfig for `family` (empty: any face) with Japanese as the language.
PatternPtr Match(const std::string& family, bool bold, bool monospace) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  if (!family.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  if (monospace) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (result != FcResultMatch) return nullptr;
  return match;
}

std::optional<FontFile> ToFontFile(FcPattern* match, bool bold) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  FontFile font;
  font.path = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
    font.family = reinterpret_cast<const char*>(family);
  // fontconfig's own rules mark a regular face picked for bold with
  // "embolden" (and report the weight asked for), so look at both.
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcBool embolden = FcFalse;
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  font.syntheticBold = bold && (embolden || weight < FC_WEIGHT_DEMIBOLD);
  return font;
}

std::string TrimmedUtf8Name(std::string_view sjisFace) {
  if (!sjisFace.empty() && sjisFace.front() == '@') sjisFace.remove_prefix(1);
  std::string name = SjisToUtf8(sjisFace);
  size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<FontFile> ResolveFontFace(std::string_view sjisFace, bool bold) {
  std::string name = TrimmedUtf8Name(sjisFace);
  std::vector<std::string> candidates;
  if (const char* alias = WindowsFaceAlias(name)) {
    candidates.push_back(alias);
  } else if (!name.empty()) {
    candidates.push_back(name);
  }
  candidates.push_back(kFallbackFontFamily);

  // A face counts only when fontconfig found that very family, not one of its
  // substitutes: a plain match of an unknown name returns some Latin face.
  for (const std::string& family : candidates) {
    PatternPtr match = Match(family, bold, false);
    if (match && HasFamily(match.get(), family) && CoversJapanese(match.get()))
      return ToFontFile(match.get(), bold);
  }
  PatternPtr anyJapanese = Match("", bold, true);
  if (anyJapanese && CoversJapanese(anyJapanese.get())) return ToFontFile(anyJapanese.get(), bold);
  return std::nullopt;
}

}  // namespace qandor

// fontconfig loses a few blocks while it parses its configuration files on
// first use. Its frames carry no frame pointers, so the leak checker of
// sanitizer builds sees only the library, not the function: it is told to
// pass over leaks inside fontconfig.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The list of suppressions used is not printed: standard error is what the
// scenario tests compare.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
