#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Stops music, effect channels and media music.
void StopAllSound(Interpreter& in);

}  // namespace qandor
