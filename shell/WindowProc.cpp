/*
 * Turns window messages into interpreter state: pointer position, noted clicks, mode flags and
 * menu visibility. WindowProc records the message number first, then handles the case in place or
 * through a helper. Menu work started by a key or a resize is posted as WM_COMMAND, so it reaches
 * RunMenuCommand as a message of its own and not inside the current call. Pointer positions,
 * character codes and wheel deltas share lastMouseX, which holds whichever came last.
 */
#include "shell/WindowProc.h"

#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Composition.h"
#include "platform/Encoding.h"
#include "platform/ShutdownSignals.h"
#include "script/DebugTrace.h"
#include "shell/MenuCommands.h"
#include "sound/Sound.h"

namespace qandor {
namespace {

// Above this line of the full screen the menu bar is shown.
constexpr int kMenuBarZone = 20;

// Moves pass `click` as false, so clickX and clickY keep the place of the last button message
// while lastMouseX and lastMouseY follow the pointer.
void SetPointerFields(ShellState& shell, int32_t lParam, bool click) {
  shell.lastMouseX = LParamX(lParam);
  shell.lastMouseY = LParamY(lParam);
  if (click) {
    shell.clickX = shell.lastMouseX;
    shell.clickY = shell.lastMouseY;
  }
}

void Paint(Interpreter& in) {
  // A program plug-in, a video or a web page has the window to itself.
  if (in.graphics.plugins.paintSuspended) return;
  PresentWholeScreen(in);
}

void Close(Interpreter& in) {
  // The timer rests while the question is open. Any answer but Yes starts it again with the same
  // period; after Yes it stays off.
  in.platform.KillTimer(kWindowTimer);
  MessageBoxAnswer answer = in.platform.ShowMessageBox(SjisToUtf8("終了しますか？"), SjisToUtf8("終了確認"),
                                                       MessageBoxKind::YesNo, MessageBoxIcon::Question);
  if (answer != MessageBoxAnswer::Yes) {
    in.platform.SetTimer(kWindowTimer, kWindowTimerPeriod);
    return;
  }
  EndRun(in, 0);
}

void TimerTick(Interpreter& in) { SoundTimerTick(in); }

void Character(Interpreter& in, uint32_t code) {
  // Any character ends skip mode, even one with no other effect. For 'n' this comes before the
  // posted skip command, which therefore finds the mode off.
  in.text.skipMode = 0;
  in.shell.lastMouseX = static_cast<int32_t>(code);
  if (code == 'n') {
    in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(kMenuSkip), 0});
    return;
  }
  if (code == ' ' || code == '\r') NoteLeftClick(in);
}

void MouseMove(Interpreter& in, int32_t lParam) {
  ShellState& shell = in.shell;
  SetPointerFields(shell, lParam, false);
  if (shell.deleteMenu || !shell.fullScreen) return;
  // The bar is switched only when the pointer crosses the edge: y = 19 shows a hidden bar, y = 20
  // hides a shown one, and further moves on the same side return without a platform call.
  if (shell.lastMouseY < kMenuBarZone && shell.menuHidden) shell.menuHidden = 0;
  else if (shell.lastMouseY >= kMenuBarZone && !shell.menuHidden) shell.menuHidden = 1;
  else return;
  in.platform.ShowMenuBar(!shell.menuHidden);
}

// A button release while auto or skip mode runs only stops that mode.
bool StopsAutoOrSkip(Interpreter& in) {
  if (!in.text.autoMode && !in.text.skipMode) return false;
  in.text.autoMode = 0;
  in.text.skipMode = 0;
  return true;
}

}  // namespace

void WindowProc(Interpreter& in, const Message& message) {
  ShellState& shell = in.shell;
  shell.lastMessage = message.id;
  switch (message.id) {
    case WM_PAINT: Paint(in); break;
    case WM_SIZE:
      // Back to full screen only where the desktop is wider than the game.
      if (message.wParam == SIZE_RESTORED && shell.fullScreen &&
          in.platform.DesktopSize().width > shell.screenWidth) {
        // Cleared before posting, so that the full-screen command finds the game in window mode
        // when it runs.
        shell.fullScreen = 0;
        in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(kMenuFullScreen), 0});
      }
      break;
    case WM_CLOSE: Close(in); break;
    case kDebugWindowClosed: CloseDebugWindow(in); break;
    case kDebugStepChecked:
      if (in.script.debugWindowOpen) in.script.debugStepChecked = message.wParam != 0;
      break;
    case WM_TIMER: TimerTick(in); break;
    case WM_COMMAND: RunMenuCommand(in, static_cast<int>(message.wParam & 0xFFFF)); break;
    case WM_CHAR: Character(in, message.wParam); break;
    case WM_SYSKEYUP:
      if (message.wParam == VK_MENU && shell.fullScreen && shell.menuHidden && !shell.deleteMenu) {
        shell.menuHidden = 0;
        in.platform.ShowMenuBar(true);
      }
      break;
    case WM_MOUSEMOVE: MouseMove(in, message.lParam); break;
    case WM_LBUTTONUP:
      // A release that ends auto or skip mode is used up here: it is not noted as a click and
      // stops no voice.
      if (StopsAutoOrSkip(in)) break;
      NoteLeftClick(in);
      StopClickedVoice(in);
      SetPointerFields(shell, message.lParam, true);
      break;
    case WM_RBUTTONUP:
      if (StopsAutoOrSkip(in)) break;
      NoteRightClick(in);
      SetPointerFields(shell, message.lParam, true);
      break;
    // A press only records the position; the click itself is noted on release.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: SetPointerFields(shell, message.lParam, true); break;
    case WM_MOUSEWHEEL: shell.lastMouseX = WheelDelta(message.wParam); break;
    default: break;
  }
}

}  // namespace qandor
