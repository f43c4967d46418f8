// The run in a real window (the SDL backend): opens the window with the
// display options, feeds it the replay if one is given, and runs the game.
#pragma once

#include "app/CommandLine.h"

namespace qandor {

// Returns the exit status; a display that cannot be opened refuses the start.
int RunWindowed(const RunOptions& options);

}  // namespace qandor
