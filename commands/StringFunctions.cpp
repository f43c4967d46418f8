/*
 * Three independent helpers without shared state; the number parser and the range cutter calculate
 * in 64 bits, so extreme 32-bit arguments are clamped instead of overflowing.
 */
#include "commands/StringFunctions.h"

#include <algorithm>

namespace qandor {

int32_t LeadingDecimalValue(std::string_view text) {
  size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  int64_t sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  // One above INT32_MAX, so that -2147483648 can still be reached after the sign is applied.
  // Capping at every digit keeps long numbers from overflowing.
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  return static_cast<int32_t>(std::clamp(sign * value, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

std::string ByteRange(std::string_view text, int32_t start, int32_t count) {
  const int64_t size = static_cast<int64_t>(text.size());
  const int64_t first = std::max<int64_t>(start, 0);
  // For "abcdef", start -2 and count 5, first is 0 and last is 3, giving "abc".
  const int64_t last = std::min<int64_t>(int64_t{start} + count, size);
  if (first >= last) return {};
  return std::string(text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first)));
}

int32_t CompareBytes(std::string_view left, std::string_view right) {
  // string_view compares as char_traits<char>::compare, i.e. like memcmp:
  // unsigned bytes.
  const int result = left.compare(right);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace qandor
