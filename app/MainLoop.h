// The main loop: the statements of the script, one after another, each with
// the work the loop does before it.
#pragma once

namespace qandor {

struct Interpreter;

// Runs the script from the script position (the define pass from `*define`).
// Returns when the define-reset flag is set, after `game` in the define pass,
// or after a command when quitRequested is set.
void RunMainLoop(Interpreter& in, int definePass);

}  // namespace qandor
