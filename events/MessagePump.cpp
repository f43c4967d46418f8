/*
 * Both pumps work in the same order: end the run if a shutdown signal is pending, sleep, then take
 * at most one message. The exit is a thrown ProgramExit, so it unwinds through whichever wait was
 * pumping. A message box only borrows the window timer.
 */
#include "events/MessagePump.h"

#include "core/Interpreter.h"
#include "core/MenuIds.h"
#include "core/ProgramExit.h"
#include "platform/Encoding.h"
#include "platform/ShutdownSignals.h"

namespace qandor {

void DispatchWindowMessage(Interpreter& in, const Message& message) {
  if (in.wiring.windowProcedure) in.wiring.windowProcedure(in, message);
}

void EndRun(Interpreter& in, int status) {
  // The flags are set before the throw, since nothing after it runs.
  in.shell.quitRequested = 1;
  in.text.autoMode = 0;
  in.text.skipMode = 0;
  in.text.autoClickOn = 0;
  throw ProgramExit{status};
}

void EndOnShutdownSignal(Interpreter& in) {
  // 0 means no signal is pending; SIGTERM, number 15, ends the run with status 143.
  if (int signal = TakePendingShutdownSignal()) EndRun(in, SignalExitStatus(signal));
}

namespace {

bool HandleOneMessage(Interpreter& in) {
  Message message;
  if (!in.platform.PeekMessage(message, true)) return false;
  // The accelerator table: Alt+Enter is the full-screen toggle.
  if (message.id == WM_SYSKEYDOWN && message.wParam == VK_RETURN)
    message = {WM_COMMAND, static_cast<uint32_t>(kMenuToggleFullScreen), 0};
  // Alt+Enter arrives here already as a menu command, so the window procedure does not see that
  // key press.
  DispatchWindowMessage(in, message);
  return true;
}

}  // namespace

bool PumpOneMessage(Interpreter& in) {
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
  // Not reached when a shutdown signal ends the run: the exception passes on to the caller.
  return in.shell.quitRequested;
}

MessageBoxAnswer ShowMessageBoxPaused(Interpreter& in, const std::string& text, const std::string& caption,
                                      MessageBoxKind kind, MessageBoxIcon icon) {
  in.platform.KillTimer(kWindowTimer);
  MessageBoxAnswer answer = in.platform.ShowMessageBox(SjisToUtf8(text), SjisToUtf8(caption), kind, icon);
  in.platform.SetTimer(kWindowTimer, kWindowTimerPeriod);
  return answer;
}

}  // namespace qandor
