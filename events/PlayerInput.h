// The player's input as the waits see it: the state the window procedure
// leaves behind (clicks, the pointer) and the keys held.
#pragma once

#include "core/Interpreter.h"

namespace qandor {

// Ctrl held (Ctrl and Alt with `ctrlalt`) while the window has the focus.
bool IsSkipKeyHeld(Interpreter& in);

// The click flags. The window procedure notes a left click (a left-button
// release, Space or Enter) and a right click (a right-button release); a wait
// takes the click that ends it, so that the next wait does not see it again.
// They are inline: the main loop asks them before every statement.
inline void NoteLeftClick(Interpreter& in) { in.shell.leftClicked = 1; }

inline void NoteRightClick(Interpreter& in) { in.shell.rightClicked = 1; }

inline bool LeftClickPending(const Interpreter& in) { return in.shell.leftClicked != 0; }

inline bool RightClickPending(const Interpreter& in) { return in.shell.rightClicked != 0; }

// True when a click was noted; the note is cleared either way.
inline bool TakeLeftClick(Interpreter& in) {
  const bool clicked = in.shell.leftClicked != 0;
  in.shell.leftClicked = 0;
  return clicked;
}

inline bool TakeRightClick(Interpreter& in) {
  const bool clicked = in.shell.rightClicked != 0;
  in.shell.rightClicked = 0;
  return clicked;
}

inline void ClearRightClick(Interpreter& in) { in.shell.rightClicked = 0; }

inline void ClearClicks(Interpreter& in) {
  in.shell.leftClicked = 0;
  in.shell.rightClicked = 0;
}

// What a wait drops as it begins, so that input made before it cannot end
// it. The queued left-button releases always go; the defaults are those of
// most waits.
struct InputWaitStart {
  bool rightButtonUps = false;  // the queued right-button releases too
  bool characters = true;       // the queued characters (Space and Enter click)
  // One message is handled after the queued ones are dropped and before the
  // flags are cleared, so that a click it brings is dropped too.
  bool pumpBeforeClearing = false;
  bool leftClick = true;   // the left-click flag
  bool rightClick = true;  // the right-click flag
};
// Removes the queued messages (left-button releases, then right-button
// releases, then characters), then clears the flags, as `start` says.
void BeginInputWait(Interpreter& in, const InputWaitStart& start = {});

}  // namespace qandor
