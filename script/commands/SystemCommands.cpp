/*
 * Leaves the command table it receives untouched, adding no commands.
 */
#include "script/commands/CommandFamilies.h"

namespace qandor {

void RegisterSystemCommands(CommandTable& table) { (void)table; }

}  // namespace qandor
