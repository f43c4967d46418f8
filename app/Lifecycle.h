// Start-up, the initialisation cycle, the return to the title and shutdown.
#pragma once

namespace qandor {

struct Interpreter;

// Runs initialisation cycles until the program ends (throws ProgramExit or
// FatalError).
void RunInitialisationCycles(Interpreter& in);
// Writes the global state files and releases devices; called once at the end
// of every run, also after a fatal error.
void Shutdown(Interpreter& in);

}  // namespace qandor
