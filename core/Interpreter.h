// The whole run-time state of one interpreter: one plain struct per subsystem
// and the platform it runs on. Every operation takes the Interpreter (or the
// narrower struct it needs); there are no hidden globals, so a test can make a
// fresh interpreter per case.
#pragma once

#include <memory>

#include "core/ArchiveState.h"
#include "core/GraphicsState.h"
#include "core/PersistState.h"
#include "core/ScriptState.h"
#include "core/ShellState.h"
#include "core/SoundState.h"
#include "core/TextState.h"
#include "core/VariableState.h"
#include "core/Wiring.h"
#include "platform/Platform.h"

namespace qandor {

struct Interpreter {
  explicit Interpreter(Platform& platform) : platform(platform) {}
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  Platform& platform;
  ShellState shell;
  ScriptState script;
  VariableState vars;
  TextState text;
  GraphicsState graphics;
  SoundState sound;
  ArchiveState archive;
  PersistState persist;

  // Set by the roof (app/WiredInterpreter.h).
  Wiring wiring;
};

}  // namespace qandor
