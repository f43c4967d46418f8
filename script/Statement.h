// The steps of one statement that the main loop (app/MainLoop.h) runs in
// its order: the traps, the separators before it, its read mark, and then
// either the text segment or the command.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Fires the click or timer trap whose event has come (one of the steps
// before every statement).
void PollTraps(Interpreter& in);
// Passes blanks, line ends, ':', '~' and comments up to the next statement,
// setting the read mark each would have set.
void SkipSeparators(Interpreter& in);
// The read mark of the statement at the script position.
void MarkStatementRead(Interpreter& in);
// Collects one text segment from the script position: up to the line end, or
// through the first click wait when textgosub is on. Variables are expanded.
std::string BuildTextSegment(Interpreter& in);
// Runs the command at the script position: a whole statement kept by the
// decode cache at once, otherwise its name is read (or taken from the cache)
// and dispatched.
void RunCommandStatement(Interpreter& in, int definePass);

}  // namespace qandor
