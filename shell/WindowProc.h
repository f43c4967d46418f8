// The engine's window procedure and message pump over the platform's queue.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;

// Turns one message into input state and runs menu commands.
void WindowProc(Interpreter& in, const Message& message);
// Sleeps 1 ms, takes one message (of any kind), runs the accelerator
// translation (Alt+Enter -> command 40029) and WindowProc. Returns true when a
// message was handled.
bool PumpOneMessage(Interpreter& in);
// After SIGTERM, SIGINT or SIGHUP: ends the run as a confirmed close does
// (status 128 + the signal's number). PumpOneMessage starts with it; the
// main loop calls it before each statement, so a script that never waits
// is ended too.
void EndOnShutdownSignal(Interpreter& in);
// The same for a wait that has nothing to do before `wakeUp` except handle
// messages: it sleeps until then or until a message may have arrived.
bool PumpOneMessageUntil(Interpreter& in, uint32_t wakeUp);
// For plug-ins: PumpOneMessage, then quitRequested.
int QnDoEvents(Interpreter& in);
// A message box over the main window: stops window timer 1 while it is open
// and starts it again with 100 ms afterwards. Text and caption are Shift-JIS.
MessageBoxAnswer ShowMessageBoxPaused(Interpreter& in, const std::string& text,
                                      const std::string& caption, MessageBoxKind kind,
                                      MessageBoxIcon icon);

}  // namespace qandor
