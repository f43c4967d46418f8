// Argument helpers shared by the picture, sprite and effect commands.
#pragma once

#include <cstdint>
#include <string>

namespace qandor {

struct Interpreter;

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
