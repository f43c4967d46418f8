/*
 * Registers nothing: the command table passed in is left unchanged.
 */
#include "script/commands/CommandFamilies.h"

namespace qandor {

void RegisterFlowCommands(CommandTable& table) { (void)table; }

}  // namespace qandor
