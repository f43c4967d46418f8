/*
 * Adds no commands: the table passed in is left as it came.
 */
#include "script/commands/CommandFamilies.h"

namespace qandor {

void RegisterWindowCommands(CommandTable& table) { (void)table; }

}  // namespace qandor
