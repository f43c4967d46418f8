// Argument readers. Commands read their own arguments in place from the
// script text at the script position. Each reader skips the blanks (space,
// tab) in front of what it reads, consumes exactly that, and skips the blanks
// behind it (except ReadColour). Errors go to ReportError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;

// The byte at the script position (0 at the end of the text).
char CurrentByte(const Interpreter& in);
char SkipBlanks(Interpreter& in);
void SkipBlanksAndNewlines(Interpreter& in);
void ExpectComma(Interpreter& in);
// Reads a lower-cased name; returns the byte after it and its blanks.
char ReadName(Interpreter& in, std::string& out);
char ReadStringArgument(Interpreter& in, std::string& out);
// The same reading without a copy of a variable's or an alias's text: the view
// points into the variable, the alias or `scratch` (literals and log choices),
// and holds until that variable or `scratch` changes.
std::string_view ReadStringView(Interpreter& in, std::string& scratch);
int32_t ReadNumberTerm(Interpreter& in);
// The label name without '*': lower-cased when read as a name, as written
// when taken from a string.
void ReadLabelArgument(Interpreter& in, std::string& out);
// A comma, then a string argument (the common "..., string" form).
std::string CommaString(Interpreter& in);
std::string_view CommaStringView(Interpreter& in, std::string& scratch);
// Six hexadecimal digits at `text` as 0xRRGGBB; the caller advances past them.
int32_t ReadColour(Interpreter& in, const char* text);

// Convenience forms used by many commands: the variable number of a numeric
// ('%') or string ('$') variable argument. When the first byte is wrong the
// given message is reported with the given title.
int32_t ReadNumericVariableNumber(Interpreter& in, const char* wrongByteMessage,
                                  const char* title = "構文エラー");
int32_t ReadStringVariableNumber(Interpreter& in, const char* wrongByteMessage,
                                 const char* title = "構文エラー");

}  // namespace qandor
