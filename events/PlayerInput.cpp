#include "events/PlayerInput.h"

#include "core/Interpreter.h"

namespace qandor {

bool IsSkipKeyHeld(Interpreter& in) {
  if (!in.platform.IsForeground()) return false;
  if (!in.platform.IsKeyDown(VK_CONTROL)) return false;
  return !in.script.ctrlAlt || in.platform.IsKeyDown(VK_MENU);
}

}  // namespace qandor
