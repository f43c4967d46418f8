// The steps of one statement that the main loop (app/MainLoop.h) runs in
// its order: the traps, the separators before it, its read mark, and then
// either the text segment or the command.
#pragma once

#include <cstdint>
#include <string>

#include "core/Interpreter.h"

namespace qandor {

// The script's part of the work before a statement, in this order: the
// platform's slice (events, clock, yield), the click or timer trap whose
// event has come, and the separators up to the statement (blanks, line
// ends, ':', '~' and comments, each with the read mark it would have set).
void ApproachStatement(Interpreter& in);
// Sets the read mark of the script byte at `position`; meeting a statement
// not read before ends skip mode (with read marks tested).
void MarkReadInto(Interpreter& in, int32_t position);
// The read mark of the statement at the script position. Without read marks
// (nothing keeps them) there is nothing to do, so it is asked inline.
inline void MarkStatementRead(Interpreter& in) {
  if (!in.persist.readMarks.empty()) MarkReadInto(in, in.script.position);
}
// Collects one text segment from the script position: up to the line end, or
// through the first click wait when textgosub is on. Variables are expanded.
std::string BuildTextSegment(Interpreter& in);
// Runs the command at the script position: a whole statement kept by the
// decode cache at once, otherwise its name is read (or taken from the cache)
// and dispatched.
void RunCommandStatement(Interpreter& in, int definePass);

}  // namespace qandor
