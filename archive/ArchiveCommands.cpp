/*
 * Leaves the command table as it was: no commands are registered here.
 */
#include "script/commands/CommandFamilies.h"

namespace qandor {

void RegisterArchiveCommands(CommandTable& table) { (void)table; }

}  // namespace qandor
