#include "events/PlayerInput.h"

#include "core/Interpreter.h"
#include "events/MessagePump.h"

namespace qandor {

bool IsSkipKeyHeld(Interpreter& in) {
  if (!in.platform.IsForeground()) return false;
  if (!in.platform.IsKeyDown(VK_CONTROL)) return false;
  return !in.script.ctrlAlt || in.platform.IsKeyDown(VK_MENU);
}

void NoteLeftClick(Interpreter& in) { in.shell.leftClicked = 1; }

void NoteRightClick(Interpreter& in) { in.shell.rightClicked = 1; }

bool LeftClickPending(const Interpreter& in) { return in.shell.leftClicked != 0; }

bool RightClickPending(const Interpreter& in) { return in.shell.rightClicked != 0; }

bool TakeLeftClick(Interpreter& in) {
  const bool clicked = in.shell.leftClicked != 0;
  in.shell.leftClicked = 0;
  return clicked;
}

bool TakeRightClick(Interpreter& in) {
  const bool clicked = in.shell.rightClicked != 0;
  in.shell.rightClicked = 0;
  return clicked;
}

void ClearRightClick(Interpreter& in) { in.shell.rightClicked = 0; }

void ClearClicks(Interpreter& in) {
  in.shell.leftClicked = 0;
  in.shell.rightClicked = 0;
}

void BeginInputWait(Interpreter& in, const InputWaitStart& start) {
  in.platform.RemoveMessages(WM_LBUTTONUP);
  if (start.rightButtonUps) in.platform.RemoveMessages(WM_RBUTTONUP);
  if (start.characters) in.platform.RemoveMessages(WM_CHAR);
  if (start.pumpBeforeClearing) PumpOneMessage(in);
  if (start.leftClick) in.shell.leftClicked = 0;
  if (start.rightClick) in.shell.rightClicked = 0;
}

}  // namespace qandor
