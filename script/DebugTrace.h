// The debug window's trace: the command being run and every variable the
// argument readers read on its behalf. Nothing here runs while the window is
// closed: callers test `ScriptState::debugWindowOpen` first.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// `createdebugwindow`: opens the window with an empty trace; an open window
// stays as it is.
void OpenDebugWindow(Interpreter& in);
// The close box: tracing and step mode stop until the window opens again.
void CloseDebugWindow(Interpreter& in);
// Replaces the trace with "N.txt line:L 命令:name", CR LF, "> " and the
// current script line.
void TraceCommand(Interpreter& in, const std::string& name);
// Appends CR LF and `sjisText` to (at most the first 1000 bytes of) the trace.
void TraceLine(Interpreter& in, const std::string& sjisText);

// What the readers trace (Shift-JIS).
std::string NumericVariableTrace(int number, int value);
std::string StringVariableTrace(int number, const std::string& value);
std::string ArrayTrace(int number, int value);
std::string NumericAliasTrace(const std::string& name, int value);

}  // namespace qandor
