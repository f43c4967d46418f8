// The full command table of the language, built once from every command
// family (commands/CommandFamilies.h).
#pragma once

#include "core/CommandTable.h"

namespace qandor {

const CommandTable& Commands();

}  // namespace qandor
