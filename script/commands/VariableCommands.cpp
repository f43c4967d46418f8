/*
 * Makes no change to the command table handed to it.
 */
#include "script/commands/CommandFamilies.h"

namespace qandor {

void RegisterVariableCommands(CommandTable& table) { (void)table; }

}  // namespace qandor
