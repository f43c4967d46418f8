/*
 * Reads held keys straight from the platform, and begins a wait by emptying the message queue
 * before the click flags, because a click handled in between would set a flag again.
 */
#include "events/PlayerInput.h"

#include "core/Interpreter.h"
#include "events/MessagePump.h"

namespace qandor {

bool IsSkipKeyHeld(Interpreter& in) {
  if (!in.platform.IsForeground()) return false;
  if (!in.platform.IsKeyDown(VK_CONTROL)) return false;
  return !in.script.ctrlAlt || in.platform.IsKeyDown(VK_MENU);
}

void BeginInputWait(Interpreter& in, const InputWaitStart& start) {
  in.platform.RemoveMessages(WM_LBUTTONUP);
  if (start.rightButtonUps) in.platform.RemoveMessages(WM_RBUTTONUP);
  if (start.characters) in.platform.RemoveMessages(WM_CHAR);
  // May not return: a pending shutdown signal throws from here.
  if (start.pumpBeforeClearing) PumpOneMessage(in);
  if (start.leftClick) in.shell.leftClicked = 0;
  if (start.rightClick) in.shell.rightClicked = 0;
}

}  // namespace qandor
