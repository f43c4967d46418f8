// The player's input as the waits see it: the state the window procedure
// leaves behind (clicks, the pointer) and the keys held.
#pragma once

namespace qandor {

struct Interpreter;

// Ctrl held (Ctrl and Alt with `ctrlalt`) while the window has the focus.
bool IsSkipKeyHeld(Interpreter& in);

}  // namespace qandor
