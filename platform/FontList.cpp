/*
 * Lists font families by asking fontconfig for all installed fonts and filtering them through
 * small property tests. A font that lacks a tested property is left out, except that a missing
 * language set only puts it in the second group.
 */
#include "platform/FontList.h"

#include <fontconfig/fontconfig.h>

#include <set>

namespace qandor {
namespace {

std::string StringOf(FcPattern* font, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(font, object, 0, &value) != FcResultMatch || !value) return "";
  // The string belongs to the pattern, so it is copied before the font set is destroyed.
  return reinterpret_cast<const char*>(value);
}

bool IsOutlineFont(FcPattern* font) {
  FcBool outline = FcFalse;
  if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
  std::string format = StringOf(font, FC_FONTFORMAT);
  return format == "TrueType" || format == "CFF";
}

bool IsFixedOrDualPitch(FcPattern* font) {
  int spacing = FC_PROPORTIONAL;
  // Spacing values rise from proportional through dual to mono and character cell, so one
  // comparison covers the accepted kinds.
  return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL;
}

bool SpeaksJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch || !langs) return false;
  return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

}  // namespace

std::vector<std::string> ListTextFaces() {
  std::vector<std::string> faces;
  if (!FcInit()) return faces;
  FcPattern* pattern = FcPatternCreate();
  // Patterns in the list carry only the properties named here; a test on another one would fail
  // for each font.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_FONTFORMAT, FC_SPACING, FC_LANG, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  // Sets merge the styles of a family into one name and sort them.
  std::set<std::string> japanese, others;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    std::string family = StringOf(font, FC_FAMILY);
    if (family.empty() || family[0] == '@' || !IsOutlineFont(font) || !IsFixedOrDualPitch(font)) continue;
    (SpeaksJapanese(font) ? japanese : others).insert(family);
  }
  faces.assign(japanese.begin(), japanese.end());
  // A family whose styles differ in language coverage can be in both sets; it is listed once, with
  // the Japanese ones.
  for (const std::string& name : others)
    if (!japanese.count(name)) faces.push_back(name);
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return faces;
}

}  // namespace qandor
