#include "shell/Lifecycle.h"

#include "shell/Interpreter.h"

namespace qandor {

// Placeholders until the start-up and shutdown sequence is built.
void RunInitialisationCycles(Interpreter& in) { (void)in; }
void ResetToStart(Interpreter& in) { (void)in; }
void Shutdown(Interpreter& in) { (void)in; }

}  // namespace qandor
