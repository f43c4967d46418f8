#pragma once

#include <cstdint>

namespace qandor {

struct Interpreter;

// The timed wait of `wait` and `delay` (and of in-text waits and `spwait`):
// pumps messages until the time has passed; a clickable wait also ends on a
// left-button release, on the skip key held while the window has the focus,
// and in skip mode.
void WaitMs(Interpreter& in, int32_t ms, bool clickable);

}  // namespace qandor
