// Byte-wise string operations of the string commands. Shift-JIS text is
// handled as bytes: a two-byte character counts two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qandor {

// `atoi`: leading white space, an optional sign and the digits up to the
// first non-digit; 0 when there are none. Values beyond the 32-bit range
// saturate at the lowest or highest integer.
int32_t LeadingDecimalValue(std::string_view text);

// `mid`: the bytes of `text` in [start, start + count) that exist. A start
// beyond the text or a count of 0 or less gives the empty string; a negative
// start counts the missing bytes before the text against `count`.
std::string ByteRange(std::string_view text, int32_t start, int32_t count);

// `cmp`: -1, 0 or 1 comparing unsigned bytes; a prefix is less.
int32_t CompareBytes(std::string_view left, std::string_view right);

}  // namespace qandor
