// The command table: every command name of the language and its handler.
// The roof builds it (app/Commands.h) from the command families; the
// dispatcher reads it through the interpreter.
#pragma once

#include <string>
#include <unordered_map>

namespace qandor {

struct Interpreter;

using CommandHandler = void (*)(Interpreter& in, int definePass);
using CommandTable = std::unordered_map<std::string, CommandHandler>;

}  // namespace qandor
