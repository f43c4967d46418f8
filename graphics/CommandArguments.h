// Argument helpers shared by the picture, sprite and effect commands.
#pragma once

#include <cstdint>
#include <string>

namespace qandor {

struct Interpreter;

// A sum of two script numbers that stays a valid 32-bit number (positions,
// pitches): it saturates at the ends of the range instead of overflowing.
inline int32_t SaturatedSum(int32_t a, int32_t b) {
  int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : sum);
}

// A numeric argument followed by its comma.
int32_t NumberThenComma(Interpreter& in);
// A colour argument: '#' and six hexadecimal digits, as 0xRRGGBB.
int32_t ReadColourArgument(Interpreter& in);
// True when the next byte (after blanks) is a comma; the comma is consumed.
bool TakeComma(Interpreter& in);
// A string argument that must fit an image-tag buffer of 256 bytes.
void ReadTagArgument(Interpreter& in, std::string& out);
// The bare word at the script position if it is one of the given words
// (lower-cased); otherwise the position is left where it was and "" returned.
std::string TakeBareWord(Interpreter& in, std::initializer_list<const char*> words);

}  // namespace qandor
