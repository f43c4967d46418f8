// Starting other programs, always without a shell: the words of a command
// line are passed to exec as they are, so no byte of a script's text can
// change what is run beyond naming the program and its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qandor {

// Splits a command line into words: blanks (space, tab) separate words,
// double quotes group blanks into a word and are removed (`""` is an empty
// word). Works on Shift-JIS bytes: no trail byte is a blank or a quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

// Starts argv[0] with the arguments argv[1..] (looked up in PATH when it has no
// '/'), its environment extended by `extraEnvironment` ("NAME=value" entries),
// and does not wait for it. The program is detached (no zombie is left).
// Returns false when it could not be started (for example: not found).
bool StartProgram(const std::vector<std::string>& argv,
                  const std::vector<std::string>& extraEnvironment = {});

}  // namespace qandor
