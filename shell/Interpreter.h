// The whole run-time state of one interpreter: one plain struct per subsystem
// and the platform it runs on. Every operation takes the Interpreter (or the
// narrower struct it needs); there are no hidden globals, so a test can make a
// fresh interpreter per case.
#pragma once

#include <memory>

#include "archive/ArchiveState.h"
#include "graphics/GraphicsState.h"
#include "persist/PersistState.h"
#include "platform/Platform.h"
#include "script/ScriptState.h"
#include "script/VariableState.h"
#include "shell/ShellState.h"
#include "sound/SoundState.h"
#include "text/TextState.h"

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
};

}  // namespace qandor
