#pragma once

namespace qandor {

struct Interpreter;

// Advances animated cells (sprites, cursors) whose time has come; run by
// every wait loop.
void AnimationTick(Interpreter& in);

}  // namespace qandor
