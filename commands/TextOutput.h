#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Hands a text segment of the script (Shift-JIS, with markup) to the text
// window. Every segment also goes to the transcript.
void ShowText(Interpreter& in, const std::string& segment);

}  // namespace qandor
