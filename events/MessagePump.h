// The message pump over the platform's queue: each message taken goes to the
// window procedure the roof installed (core/Wiring.h), as a
// window class's procedure receives what the message loop dispatches.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;

// Window timer 1: the 100 ms tick of the sound subsystem, stopped while a
// message box is open.
inline constexpr uint32_t kWindowTimer = 1;
inline constexpr uint32_t kWindowTimerPeriod = 100;

// Hands one message to the installed window procedure (none: dropped).
void DispatchWindowMessage(Interpreter& in, const Message& message);
// Sleeps 1 ms, takes one message (of any kind), runs the accelerator
// translation (Alt+Enter -> command 40029) and the window procedure. Returns
// true when a message was handled.
bool PumpOneMessage(Interpreter& in);
// The same for a wait that has nothing to do before `wakeUp` except handle
// messages: it sleeps until then or until a message may have arrived.
bool PumpOneMessageUntil(Interpreter& in, uint32_t wakeUp);
// After SIGTERM, SIGINT or SIGHUP: ends the run as a confirmed close does
// (status 128 + the signal's number). PumpOneMessage starts with it; the
// main loop calls it before each statement, so a script that never waits
// is ended too.
void EndOnShutdownSignal(Interpreter& in);
// The confirmed close: auto, skip and autoclick end, and the run unwinds to
// the driver (ProgramExit with `status`), which shuts down.
[[noreturn]] void EndRun(Interpreter& in, int status);
// For plug-ins: PumpOneMessage, then quitRequested.
int QnDoEvents(Interpreter& in);
// A message box over the main window: stops window timer 1 while it is open
// and starts it again with 100 ms afterwards. Text and caption are Shift-JIS.
MessageBoxAnswer ShowMessageBoxPaused(Interpreter& in, const std::string& text, const std::string& caption,
                                      MessageBoxKind kind, MessageBoxIcon icon);

}  // namespace qandor
