// Loading a saved game: every subsystem goes back to the state of the slot.
#pragma once

namespace qandor {

struct Interpreter;

// Loads the slot: the game goes on at the start of the saved text block with
// its pictures, sprites, text window, variables, call stack and music. A
// missing file changes nothing and returns false. A file whose position is
// not in this script (damaged, or from another game) is refused with
// "セーブデータが壊れています。" and changes nothing; a file that only ends
// early loads with zeros and empty strings for the rest. Does not cut a wait
// short: the caller raises `TextState::loadDone` when it must.
bool LoadFromSlot(Interpreter& in, int slot);

}  // namespace qandor
