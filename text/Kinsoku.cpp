/*
 * Decides where a line of Japanese text may break and whether a click wait follows a drawn
 * character. The character sets are compared in two-byte steps, so their literals must be compiled
 * as Shift-JIS like the text itself. Upcoming text is seen through DoubleByteCharacters, which
 * ignores single-byte commands and stops at a NUL.
 */
#include "text/Kinsoku.h"

#include <cstdint>
#include <vector>

#include "platform/Encoding.h"

namespace qandor {
namespace {

constexpr size_t kLookahead = 128;
constexpr std::string_view kNoLineEnd = "（［｛「『";
constexpr std::string_view kNoLineStart = "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』";

// Whether the two-byte character is one of the double-byte characters of
// `set` (compared at even offsets only, so a trail byte never matches a lead).
bool InCharacterSet(std::string_view set, std::string_view character) {
  if (character.size() != 2) return false;
  for (size_t i = 0; i + 1 < set.size(); i += 2) {
    if (set[i] == character[0] && set[i + 1] == character[1]) return true;
  }
  return false;
}

bool IsLead(char c) { return IsSjisLeadByte(static_cast<uint8_t>(c)); }

// The double-byte characters of `rest`, single bytes stepped over.
std::vector<std::string_view> DoubleByteCharacters(std::string_view rest, size_t limit) {
  // The views point into the caller's text and must not outlive it.
  std::vector<std::string_view> kept;
  size_t i = 0;
  while (i < rest.size() && rest[i] != '\0' && kept.size() < limit) {
    if (IsLead(rest[i]) && i + 1 < rest.size() && rest[i + 1] != '\0') {
      kept.push_back(rest.substr(i, 2));
      i += 2;
    } else {
      ++i;
    }
  }
  return kept;
}

}  // namespace

bool MayNotEndLine(std::string_view character) { return InCharacterSet(kNoLineEnd, character); }
bool MayNotBeginLine(std::string_view character) { return InCharacterSet(kNoLineStart, character); }

// Counts the links that tie the coming characters together, so k links mean k + 1 cells on one
// line. For "「あ」。" the result is 3.
int KeepTogetherCount(std::string_view rest) {
  const std::vector<std::string_view> c = DoubleByteCharacters(rest, kLookahead);
  int k = 0;
  while (static_cast<size_t>(k) + 1 < c.size() &&
         (MayNotEndLine(c[k]) || MayNotBeginLine(c[k + 1]))) {
    ++k;
  }
  return k;
}

bool ClickStrWaitAfter(std::string_view clickStr, std::string_view drawn, std::string_view rest,
                       bool underscoreMarked) {
  if (clickStr.empty()) return false;
  const std::vector<std::string_view> next = DoubleByteCharacters(rest, 1);
  // Of two click characters in a row, only the later one may wait.
  if (!next.empty() && InCharacterSet(clickStr, next[0])) return false;
  // A wait written out before the next character replaces the automatic one. Stopping at a lead
  // byte keeps a trail byte of 0x5C from passing for '\\'.
  for (size_t i = 0; i < rest.size() && rest[i] != '\0'; ++i) {
    if (IsLead(rest[i])) break;
    if (rest[i] == '@' || rest[i] == '\\') return false;
  }
  return !underscoreMarked && InCharacterSet(clickStr, drawn);
}

}  // namespace qandor
