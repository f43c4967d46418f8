// The engine's window procedure: turns each message into input state and
// runs the menu commands. The roof installs it as the interpreter's window
// procedure (events/MessagePump.h hands it every message taken).
#pragma once

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;

void WindowProc(Interpreter& in, const Message& message);

}  // namespace qandor
