// The menu commands (WM_COMMAND ids 40001..40030) the window procedure runs.
#pragma once

#include <cstdint>

#include "core/MenuIds.h"

namespace qandor {

struct Interpreter;

// Runs the command and hands the platform the menu with its new marks.
void RunMenuCommand(Interpreter& in, int id);

}  // namespace qandor
