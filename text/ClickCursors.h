// The click cursors of the click wait ('@' and '\\'), drawn beside the text.
#pragma once

namespace qandor {

struct Interpreter;

// Loads the two default click cursors, where the game has their pictures.
void LoadDefaultCursors(Interpreter& in);

}  // namespace qandor
