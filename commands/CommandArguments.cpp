/*
 * Reads command arguments at the script position and leaves that position behind what was
 * consumed, so handlers can call these helpers in the order their arguments appear. Malformed
 * input ends in ReportError, while the two optional readers answer false or an empty string
 * instead.
 */
#include "commands/CommandArguments.h"

#include <initializer_list>

#include "core/Interpreter.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"

namespace qandor {

constexpr size_t kMaxTagBytes = 255;

int32_t NumberThenComma(Interpreter& in) {
  const int32_t value = EvaluateExpression(in);
  ExpectComma(in);
  return value;
}

int32_t ReadColourArgument(Interpreter& in) {
  // The '#' is optional here, and ReadColour gets a pointer, so the position must be moved over
  // the six digits separately.
  if (SkipBlanks(in) == '#') ++in.script.position;
  const int32_t value = ReadColour(in, in.script.text.c_str() + in.script.position);
  in.script.position += 6;
  SkipBlanks(in);
  return value;
}

bool TakeComma(Interpreter& in) {
  if (SkipBlanks(in) != ',') return false;
  ExpectComma(in);
  return true;
}

void ReadTagArgument(Interpreter& in, std::string& out) {
  ReadStringArgument(in, out);
  if (out.size() > kMaxTagBytes)
    ReportError(in, "構文エラー", Format("文字列が長すぎます。:%s", out.substr(0, kMaxTagBytes).c_str()));
}

std::string TakeBareWord(Interpreter& in, std::initializer_list<const char*> words) {
  // Saved before blanks are skipped, so a refused word gives those blanks back too.
  const int32_t start = in.script.position;
  const char c = SkipBlanks(in);
  if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) {
    in.script.position = start;
    return "";
  }
  std::string name;
  ReadName(in, name);
  for (const char* word : words)
    if (name == word) return name;
  in.script.position = start;
  return "";
}

}  // namespace qandor
