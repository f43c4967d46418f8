// The single, fatal error path. ReportError composes the message with the
// script location and context and throws FatalError, which unwinds to the
// program's driver: it shows the text, runs the orderly shutdown and exits
// with status 2. No command continues after an error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;
struct ScriptState;

struct FatalError : std::runtime_error {
  FatalError(std::string title, std::string message, std::string composed)
      : std::runtime_error("fatal script error"),
        title(std::move(title)),
        message(std::move(message)),
        composed(std::move(composed)) {}
  std::string title;     // Shift-JIS
  std::string message;   // Shift-JIS, as given by the caller
  std::string composed;  // Shift-JIS: message, location line and context lines
};

// Message, "\n\n", "%d.txt line:%d\n" and the context lines before the
// script position, each introduced by '|' (the current line by '>').
std::string ComposeErrorText(const ScriptState& script, std::string_view message);

// "N.txt line:L" (or the scrambled file's name) of the script position.
std::string ScriptLocation(const ScriptState& script);

[[noreturn]] void ReportError(Interpreter& in, std::string_view title, std::string_view message);

// printf-style formatting into a std::string, for messages with %s and %d.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qandor
