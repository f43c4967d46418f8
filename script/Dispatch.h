// Command dispatch: the command table and Dispatch.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace qandor {

struct Interpreter;

using CommandHandler = void (*)(Interpreter& in, int definePass);
using CommandTable = std::unordered_map<std::string, CommandHandler>;

// Adds a command; a name registered twice is a programming error (aborts).
void RegisterCommand(CommandTable& table, std::string_view name, CommandHandler handler);
// The fixed table of every command, built once from the command families.
const CommandTable& Commands();
void Dispatch(Interpreter& in, const std::string& name, int definePass);
// The registered handler of a name, or nullptr.
CommandHandler FindCommand(const std::string& name);
// Dispatch of a name already found: the same restart check, then the handler.
void DispatchTo(Interpreter& in, CommandHandler handler, int definePass);

}  // namespace qandor
