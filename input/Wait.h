#pragma once

#include <cstdint>

namespace qandor {

struct Interpreter;

// The timed wait of `wait` and `delay` (and of in-text waits and `spwait`):
// pumps messages until the time has passed; a clickable wait also ends on a
// left-button release, on the skip key held while the window has the focus,
// and in skip mode.
void WaitMs(Interpreter& in, int32_t ms, bool clickable);

// A wait that only the player can end calls this while it waits. When no
// input can come any more (headless, the replay used up and no time limit)
// it would wait for ever: the run ends instead with status 0, after one line
// on standard error naming the script position.
void EndRunIfNoInputCanCome(Interpreter& in);

// Handles messages while Esc is held (the close box goes on working), and
// ends the run like EndRunIfNoInputCanCome when the key can never come up.
void PumpWhileEscapeHeld(Interpreter& in);

}  // namespace qandor
