// The return to the title screen's state: every subsystem back to how the
// game starts and the script at `*start`.
#pragma once

namespace qandor {

struct Interpreter;

// Run before every normal pass, by the main loop for the menu's reset and
// the system menu's return to the title, and by the commands and waits that
// find that return pending.
void ResetToStart(Interpreter& in);

}  // namespace qandor
