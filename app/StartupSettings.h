// Start-up settings read from the game folder once per run.
#pragma once

#include <string_view>

namespace qandor {

struct Interpreter;

// The debug marker: a file of this name in the game folder turns debug mode on.
inline constexpr const char* kDebugMarkerFile = "debug.224";

// "config.txt": a line that begins with "cdfadeoff" sets the cdfadeoff flag;
// other lines are ignored, and a missing file changes nothing.
void ReadConfigFile(Interpreter& in);
void ApplyConfigText(Interpreter& in, std::string_view text);
bool DebugMarkerPresent();

}  // namespace qandor
