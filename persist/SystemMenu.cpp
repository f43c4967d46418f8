/*
 * Carries out a right click or a menu command according to the current right-click mode: a jump
 * into a script routine, the lookback, or hiding the text window. OpenSystemMenu is the entry
 * point and keeps a flag set while the chosen action runs, so a second request arriving meanwhile
 * is dropped. Hiding the window runs a message loop of its own until the player reacts, whereas
 * the routine is entered through the script's call stack.
 */
#include "persist/SystemMenu.h"

#include "graphics/Animation.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "script/Labels.h"
#include "shell/Interpreter.h"
#include "shell/WindowProc.h"
#include "text/Lookback.h"

namespace qandor {
namespace {

// Marks a menu as open for as long as it lives.
class OpenMenuMark {
 public:
  explicit OpenMenuMark(Interpreter& in) : in_(in) { in_.persist.systemMenu.inSystemMenu = 1; }
  ~OpenMenuMark() { in_.persist.systemMenu.inSystemMenu = 0; }
  OpenMenuMark(const OpenMenuMark&) = delete;
  OpenMenuMark& operator=(const OpenMenuMark&) = delete;

 private:
  Interpreter& in_;
};

void ShowWholeScreen(Interpreter& in) {
  ComposeScreen(in);
  RunEffect(in, kEffectInstant, 0, "");
}

// The right-click routine of `rgosub`. A routine started from a click wait
// shows that wait again at its `return`.
void CallRightClickRoutine(Interpreter& in) {
  ScriptState& script = in.script;
  // The position is pushed before the jump, which moves the script elsewhere.
  PushReturnPosition(in, script.position, "rgosub処理のせいでスタックが溢れました。");
  const int waitKind = in.text.click.lastWaitKind;
  // Only kinds 0 and 1 are noted for the return; another value leaves both fields untouched.
  if (waitKind == 0 || waitKind == 1) {
    script.textSubroutineActive = 1;
    script.textSubroutineWaitKind = waitKind;
  }
  in.text.waitInterrupted = 1;
  JumpToLabel(in, in.persist.systemMenu.rgosubLabel);
}

bool SpaceOrEscHeld(Interpreter& in) {
  Platform& p = in.platform;
  return p.IsForeground() && (p.IsKeyDown(VK_SPACE) || p.IsKeyDown(VK_ESCAPE));
}

// Hides the text window until a click, Space or Esc.
void EraseWindowUntilClick(Interpreter& in) {
  ShellState& shell = in.shell;
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  const int shown = layer.windowShown;
  layer.windowShown = 0;
  ShowWholeScreen(in);
  // Clicks made before the window vanished are dropped here, or they would end the wait at once.
  in.platform.RemoveMessages(WM_LBUTTONUP);
  shell.leftClicked = 0;
  shell.rightClicked = 0;
  while (!shell.leftClicked && !shell.rightClicked && !SpaceOrEscHeld(in)) {
    // A reset or quit ends the wait too, but still passes through the restoring steps below.
    if (shell.resetRequested || shell.quitRequested) break;
    PumpOneMessage(in);
    AnimationTick(in);
  }
  while (SpaceOrEscHeld(in) && !shell.quitRequested) PumpOneMessage(in);
  // Unless the game is quitting, the key that ended the wait is up by now, so it does not act
  // again on what follows; the click is used up likewise.
  in.platform.RemoveMessages(WM_LBUTTONUP);
  shell.leftClicked = 0;
  shell.rightClicked = 0;
  // Puts back the former value rather than 1, so a window that was already hidden stays hidden.
  layer.windowShown = shown;
  ShowWholeScreen(in);
}

}  // namespace

void OpenSystemMenu(Interpreter& in, int code) {
  SystemMenuState& menu = in.persist.systemMenu;
  // Must come before the mark is made: the destructor of a nested mark would clear the flag while
  // the outer action still runs.
  if (menu.inSystemMenu) return;
  if (code == kOpenRightClickMenu && (menu.rightClickMode == kRightClickOff || !in.persist.rightClickEnabled))
    return;
  OpenMenuMark mark(in);
  switch (menu.rightClickMode) {
    case kRightClickRoutine:
      if (code == kOpenRightClickMenu) CallRightClickRoutine(in);
      return;
    case kRightClickLookback: ShowLookback(in); return;
    case kRightClickMenu: break;
    // With right click off, only menu commands get this far, and they go on to the actions below.
    default:
      if (code == kOpenRightClickMenu) {
        if (in.graphics.screen.textWindow.windowDrawn) EraseWindowUntilClick(in);
        return;
      }
      break;
  }
  if (code == kActionWindowErase) EraseWindowUntilClick(in);
  else if (code == kActionLookback) ShowLookback(in);
}

}  // namespace qandor
