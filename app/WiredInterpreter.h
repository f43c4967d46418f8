// An interpreter with the roof's wiring in place (core/Wiring.h): the window
// procedure, the full command table, the voice shorthand and the error
// save. Every run, and every test that plays a script, makes one of these.
#pragma once

#include "core/Interpreter.h"

namespace qandor {

// Puts the wiring into an interpreter made as a plain Interpreter.
void WireInterpreter(Interpreter& in);

struct WiredInterpreter : Interpreter {
  explicit WiredInterpreter(Platform& platform) : Interpreter(platform) { WireInterpreter(*this); }
};

}  // namespace qandor
