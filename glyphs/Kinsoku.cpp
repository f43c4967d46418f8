#include "glyphs/Kinsoku.h"

#include <cstdint>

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

// Steps through the double-byte characters of `rest`, single bytes stepped
// over, up to `limit` characters or the first NUL.
class DoubleByteWalk {
 public:
  DoubleByteWalk(std::string_view rest, size_t limit) : rest_(rest), limit_(limit) {}
  bool Next(std::string_view& out) {
    while (taken_ < limit_ && i_ < rest_.size() && rest_[i_] != '\0') {
      if (IsLead(rest_[i_]) && i_ + 1 < rest_.size() && rest_[i_ + 1] != '\0') {
        out = rest_.substr(i_, 2);
        i_ += 2;
        ++taken_;
        return true;
      }
      ++i_;
    }
    return false;
  }

 private:
  std::string_view rest_;
  size_t limit_;
  size_t i_ = 0;
  size_t taken_ = 0;
};

}  // namespace

bool MayNotEndLine(std::string_view character) { return InCharacterSet(kNoLineEnd, character); }
bool MayNotBeginLine(std::string_view character) { return InCharacterSet(kNoLineStart, character); }

int KeepTogetherCount(std::string_view rest) {
  DoubleByteWalk walk(rest, kLookahead);
  std::string_view current, next;
  if (!walk.Next(current)) return 0;
  int k = 0;
  while (walk.Next(next) && (MayNotEndLine(current) || MayNotBeginLine(next))) {
    ++k;
    current = next;
  }
  return k;
}

bool ClickStrWaitAfter(std::string_view clickStr, std::string_view drawn, std::string_view rest,
                       bool underscoreMarked) {
  if (clickStr.empty()) return false;
  std::string_view next;
  if (DoubleByteWalk(rest, 1).Next(next) && InCharacterSet(clickStr, next)) return false;
  for (size_t i = 0; i < rest.size() && rest[i] != '\0'; ++i) {
    if (IsLead(rest[i])) break;
    if (rest[i] == '@' || rest[i] == '\\') return false;
  }
  return !underscoreMarked && InCharacterSet(clickStr, drawn);
}

}  // namespace qandor
