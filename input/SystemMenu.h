#pragma once

namespace qandor {

struct Interpreter;

// The right-click system menu. Code -1 is the right click (from a wait or
// `systemcall rmenu`); codes 0 and up run that menu action directly.
void OpenSystemMenu(Interpreter& in, int code);

}  // namespace qandor
