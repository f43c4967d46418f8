// Bounds-checked access to the script text for the readers, the loop and the
// jump commands. The text is NUL-terminated, but it may also hold stray NUL
// bytes (a damaged or binary file), and every scan stops at the first NUL it
// meets, so no reader ever walks past the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ScriptState.h"

namespace qandor {

inline uint8_t ByteAt(const ScriptState& script, int64_t p) {
  if (p < 0 || p >= static_cast<int64_t>(script.text.size())) return 0;
  return static_cast<uint8_t>(script.text[static_cast<size_t>(p)]);
}
inline uint8_t CurrentUByte(const ScriptState& script) { return ByteAt(script, script.position); }
inline bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }
inline uint8_t LowerAscii(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
inline uint8_t UpperAscii(uint8_t c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }
inline bool IsNameStart(uint8_t c) {
  c = LowerAscii(c);
  return (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsNameByte(uint8_t c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Lower-cases ASCII letters of Shift-JIS text, leaving the trail bytes of
// two-byte characters alone (they may fall into the ASCII letter range).
std::string LowerSjis(std::string_view text);

// Guards the nesting of the recursive readers (`%%%%..`, nested parentheses,
// subscripts inside subscripts) so that no input can exhaust the stack.
class NestingGuard {
 public:
  explicit NestingGuard(struct Interpreter& in);
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  struct Interpreter& in_;
};
inline constexpr int kMaxReaderNesting = 200;

}  // namespace qandor
