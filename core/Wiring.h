// The wiring the roof (app/) puts into every interpreter: the few parts of
// the house that lower floors call but cannot name, because they stand
// above them. Each is set once when the interpreter is made and never
// changed. An interpreter without wiring drops every message and knows no
// command, which is all a test of a lower floor needs.
#pragma once

#include <string>

#include "core/CommandTable.h"
#include "platform/Platform.h"

namespace qandor {

struct Interpreter;

struct Wiring {
  // The window procedure (shell/): the message pump hands it each message.
  void (*windowProcedure)(Interpreter& in, const Message& message) = nullptr;
  // Every command of the language (commands/): the dispatcher's table.
  const CommandTable* commands = nullptr;
  // A name no command has: plays it as a voice (`v...`, `dv...`, `mv...`,
  // sound/) and returns true, or returns false when it is none.
  bool (*playNameAsVoice)(Interpreter& in, const std::string& name) = nullptr;
  // `errorsave`: saves the game to the error slot (persist/) before a fatal
  // error is reported.
  void (*saveForErrorReport)(Interpreter& in) = nullptr;
};

}  // namespace qandor
