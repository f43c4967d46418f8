#include "input/Wait.h"

#include <cstdio>

#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Animation.h"
#include "platform/Encoding.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

// True once the clock has reached `deadline`; correct across the wrap of the
// 32-bit millisecond clock.
bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

bool SkipKeyHeld(Interpreter& in) {
  if (!in.platform.IsForeground()) return false;
  if (!in.platform.IsKeyDown(VK_CONTROL)) return false;
  return !in.script.ctrlAlt || in.platform.IsKeyDown(VK_MENU);
}

}  // namespace

void EndRunIfNoInputCanCome(Interpreter& in) {
  if (!in.platform.InputExhausted()) return;
  std::fprintf(stderr, "qandor: waiting for input at %s with no replay events left: the run ends\n",
               SjisToUtf8(ScriptLocation(in.script)).c_str());
  throw ProgramExit{0};
}

void PumpWhileEscapeHeld(Interpreter& in) {
  while (in.platform.IsKeyDown(VK_ESCAPE) && !in.shell.quitRequested) {
    PumpOneMessage(in);
    EndRunIfNoInputCanCome(in);
  }
}

void WaitMs(Interpreter& in, int32_t ms, bool clickable) {
  // A click or key made before the wait must not end it. This wait ends on
  // the button release itself, not on the flags, and leaves them as they are.
  BeginInputWait(in, {.leftClick = false, .rightClick = false});
  const uint32_t deadline = in.platform.Now() + static_cast<uint32_t>(ms > 0 ? ms : 0);
  WaitAnimations animations(in, deadline);
  while (!Reached(in.platform.Now(), deadline)) {
    const bool handled = PumpOneMessageUntil(in, animations.WakeUp());  // handles one message
    if (in.shell.quitRequested) return;  // the player confirmed ending the program
    if (handled && clickable) {
      if (in.shell.lastMessage == WM_LBUTTONUP) return;
      if (SkipKeyHeld(in)) return;
    }
    if (clickable && in.text.skipMode) return;
    animations.Tick(handled);
  }
}

}  // namespace qandor
