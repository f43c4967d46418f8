/*
 * Builds the variables into one line of JSON in memory and writes it out in a single call. String
 * variables are converted to UTF-8 first and then quoted by JsonString.
 */
#include "app/VariableDump.h"

#include <cstdio>

#include "core/VariableState.h"
#include "platform/Encoding.h"

namespace qandor {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the test for control
    // characters below and be escaped.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string VariableDumpJson(const VariableState& vars) {
  std::string out = "{\"num\": {";
  bool first = true;
  for (int n = 0; n < kVariableCount; ++n) {
    if (vars.numbers[n] == 0) continue;
    out += first ? "" : ", ";
    out += "\"" + std::to_string(n) + "\": " + std::to_string(vars.numbers[n]);
    // Cleared only when an entry is written, so skipped variables leave no stray comma.
    first = false;
  }
  out += "}, \"str\": {";
  first = true;
  for (int n = 0; n < kVariableCount; ++n) {
    if (vars.strings[n].empty()) continue;
    out += first ? "" : ", ";
    out += "\"" + std::to_string(n) + "\": " + JsonString(SjisToUtf8(vars.strings[n]));
    first = false;
  }
  return out + "}}\n";
}

// Written in place, not by rename: the file is the user's output and may be
// a pipe or a device such as /dev/stdout.
bool WriteVariableDump(const VariableState& vars, const std::string& path) {
  std::string json = VariableDumpJson(vars);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(json.data(), 1, json.size(), file) == json.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // because buffered data may fail only when it is flushed there.
  return std::fclose(file) == 0 && ok;
}

}  // namespace qandor
