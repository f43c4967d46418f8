// The variable dump: every numeric variable that is not 0 and every string
// variable that is not empty, as JSON
// {"num": {"<n>": value, ...}, "str": {"<n>": "text", ...}}, numbers in
// increasing order, text converted to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace qandor {

struct VariableState;

std::string VariableDumpJson(const VariableState& vars);
bool WriteVariableDump(const VariableState& vars, const std::string& path);
// A JSON string literal (with the quotes) of UTF-8 text.
std::string JsonString(std::string_view utf8);

}  // namespace qandor
