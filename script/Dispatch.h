// Command dispatch: the command table and Dispatch.
#pragma once

#include <string>
#include <string_view>

#include "core/CommandTable.h"

namespace qandor {

// Adds a command; a name registered twice is a programming error (aborts).
void RegisterCommand(CommandTable& table, std::string_view name, CommandHandler handler);
// Runs the command of that name from the interpreter's table (the debug
// trace first); a name that is no command is played as a voice when it is
// one, and is an error otherwise. While a return to the title is pending
// (`restartRequested`) it runs nothing: the main loop carries the return out.
void Dispatch(Interpreter& in, const std::string& name, int definePass);
// The handler of a name in the interpreter's table, or nullptr.
CommandHandler FindCommand(const Interpreter& in, const std::string& name);

}  // namespace qandor
