#pragma once

namespace qandor {

struct Interpreter;

// Records the save point: the game state at the start of the current text
// block, which saving writes to a slot.
void TakeSavePoint(Interpreter& in);

}  // namespace qandor
