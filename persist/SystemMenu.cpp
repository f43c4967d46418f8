#include "persist/SystemMenu.h"

#include "shell/Interpreter.h"

namespace qandor {

// The menu arrives with the save work; until then a right click does nothing.
void OpenSystemMenu(Interpreter& in, int code) {
  (void)in;
  (void)code;
}

}  // namespace qandor
