/*
 * Takes messages from the platform's queue and turns them into flags and coordinates in the
 * interpreter's state. The pump functions first look for a shutdown signal, then sleep, then pass
 * at most one message through the accelerator translation to WindowProc. Menu work started by a
 * key or a resize is posted back as WM_COMMAND, so it runs as a later message. A confirmed close
 * and a shutdown signal both leave by throwing ProgramExit, so callers of the pump must let that
 * exception through.
 */
#include "shell/WindowProc.h"

#include "platform/Encoding.h"
#include "platform/ShutdownSignals.h"
#include "script/DebugTrace.h"
#include "shell/Interpreter.h"
#include "shell/MenuCommands.h"
#include "shell/ProgramExit.h"
#include "sound/Sound.h"

namespace qandor {
namespace {

constexpr uint32_t kWindowTimer = 1;
constexpr uint32_t kWindowTimerPeriod = 100;
// Above this line of the full screen the menu bar is shown.
constexpr int kMenuBarZone = 20;

// Movement changes only the last position; button messages also set clickX and clickY, which then
// keep their values while the pointer moves on.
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
  PixelView view = DisplayView(in.graphics);
  if (!view.bits) return;
  // The rectangle's right and bottom edges are inclusive: a width of 640 gives a right edge of
  // 639.
  in.platform.Present(view, Rect{0, 0, in.shell.screenWidth - 1, in.shell.screenHeight - 1});
}

// The confirmed close: the run unwinds to the driver, which shuts down.
[[noreturn]] void EndRun(Interpreter& in, int status) {
  // All state is set before the throw, because nothing after it in this function runs.
  in.shell.quitRequested = 1;
  in.text.autoMode = 0;
  in.text.skipMode = 0;
  in.text.autoClickOn = 0;
  throw ProgramExit{status};
}

void Close(Interpreter& in) {
  // The timer rests while the question is open. Only an answer other than Yes starts it again;
  // after Yes the run ends with it stopped.
  in.platform.KillTimer(kWindowTimer);
  MessageBoxAnswer answer = in.platform.ShowMessageBox(
      SjisToUtf8("終了しますか？"), SjisToUtf8("終了確認"), MessageBoxKind::YesNo,
      MessageBoxIcon::Question);
  if (answer != MessageBoxAnswer::Yes) {
    in.platform.SetTimer(kWindowTimer, kWindowTimerPeriod);
    return;
  }
  EndRun(in, 0);
}

void TimerTick(Interpreter& in) {
  SoundTimerTick(in);
}

void Character(Interpreter& in, uint32_t code) {
  in.text.skipMode = 0;
  // lastMouseX doubles as the value of the latest input: a character code here, the wheel delta
  // for WM_MOUSEWHEEL.
  in.shell.lastMouseX = static_cast<int32_t>(code);
  if (code == 'n') {
    in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(kMenuSkip), 0});
    return;
  }
  if (code == ' ' || code == '\r') in.shell.leftClicked = 1;
}

void MouseMove(Interpreter& in, int32_t lParam) {
  ShellState& shell = in.shell;
  SetPointerFields(shell, lParam, false);
  if (shell.deleteMenu || !shell.fullScreen) return;
  // Only a crossing of the zone's edge reaches ShowMenuBar: y = 19 shows a hidden bar, y = 20
  // hides a shown one, and other moves return early.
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
        // Cleared before the command is posted, so that the full-screen command later starts from
        // the windowed state.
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
    // The command number is the low 16 bits: 0x00019C5D gives 0x9C5D, which is 40029.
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
      // The release that stops a mode ends here, so leftClicked stays as it was and the script
      // sees no click from it.
      if (StopsAutoOrSkip(in)) break;
      shell.leftClicked = 1;
      StopClickedVoice(in);
      SetPointerFields(shell, message.lParam, true);
      break;
    case WM_RBUTTONUP:
      if (StopsAutoOrSkip(in)) break;
      shell.rightClicked = 1;
      SetPointerFields(shell, message.lParam, true);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: SetPointerFields(shell, message.lParam, true); break;
    case WM_MOUSEWHEEL: shell.lastMouseX = WheelDelta(message.wParam); break;
    default: break;
  }
}

void EndOnShutdownSignal(Interpreter& in) {
  // Zero means that no signal is pending. SIGTERM, number 15, ends the run with status 143.
  if (int signal = TakePendingShutdownSignal()) EndRun(in, SignalExitStatus(signal));
}

namespace {

bool HandleOneMessage(Interpreter& in) {
  Message message;
  if (!in.platform.PeekMessage(message, true)) return false;
  // The accelerator table: Alt+Enter is the full-screen toggle.
  if (message.id == WM_SYSKEYDOWN && message.wParam == VK_RETURN)
    message = {WM_COMMAND, static_cast<uint32_t>(kMenuToggleFullScreen), 0};
  WindowProc(in, message);
  return true;
}

}  // namespace

bool PumpOneMessage(Interpreter& in) {
  // Tested before the sleep, so a signal that has already arrived does not wait for it.
  EndOnShutdownSignal(in);
  in.platform.Sleep(1);
  return HandleOneMessage(in);
}

bool PumpOneMessageUntil(Interpreter& in, uint32_t wakeUp) {
  EndOnShutdownSignal(in);
  in.platform.SleepUntil(wakeUp);
  return HandleOneMessage(in);
}

int QnDoEvents(Interpreter& in) {
  PumpOneMessage(in);
  // A close confirmed during the pump throws past this return.
  return in.shell.quitRequested;
}

MessageBoxAnswer ShowMessageBoxPaused(Interpreter& in, const std::string& text,
                                      const std::string& caption, MessageBoxKind kind,
                                      MessageBoxIcon icon) {
  in.platform.KillTimer(kWindowTimer);
  MessageBoxAnswer answer = in.platform.ShowMessageBox(SjisToUtf8(text), SjisToUtf8(caption), kind, icon);
  // Started again whatever the answer, unlike in Close, since the run goes on after this box.
  in.platform.SetTimer(kWindowTimer, kWindowTimerPeriod);
  return answer;
}

}  // namespace qandor
