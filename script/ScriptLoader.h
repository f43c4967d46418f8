// Building the script text from the game folder and converting positions.
#pragma once

#include <cstdint>
#include <vector>

namespace qandor {

struct Interpreter;
struct ScriptState;

void LoadScript(Interpreter& in);

struct FileLine {
  int fileNumber = 0;
  int line = 1;
  int32_t lastNewlines[3] = {0, 0, 0};  // offsets of the last three LFs before the position
};
FileLine FileLineOf(const ScriptState& script, int32_t position);

// The offsets of the script's LF bytes, in order; built on first use and
// again whenever the text has another size.
const std::vector<int32_t>& NewlineOffsets(const ScriptState& script);

}  // namespace qandor
