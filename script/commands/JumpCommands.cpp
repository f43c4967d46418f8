/*
 * Adds no entries; the given command table stays as it was.
 */
#include "script/commands/CommandFamilies.h"

namespace qandor {

void RegisterJumpCommands(CommandTable& table) { (void)table; }

}  // namespace qandor
