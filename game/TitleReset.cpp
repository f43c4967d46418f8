/*
 * Silences the sound, resets text, graphics and the variables below the global ones, and only then
 * points the script at its start label.
 */
#include "game/TitleReset.h"

#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/ScreenReset.h"
#include "persist/GlobalState.h"
#include "script/Labels.h"
#include "script/Variables.h"
#include "sound/CdAudio.h"
#include "sound/Sound.h"
#include "text/TextWindow.h"

namespace qandor {

void ResetToStart(Interpreter& in) {
  StopAllSoundWithoutFades(in, true);
  CloseCd(in);

  in.persist.saveOn = 1;
  in.shell.restartRequested = 0;
  in.persist.rightClickEnabled = 1;

  TrapState& traps = in.script.traps;
  traps.label.clear();
  traps.timerLabel.clear();
  traps.timerTrapActive = 0;
  ResetText(in);

  ImageObject& display = in.graphics.displaySurface;
  // The black picture is presented before the graphics state is reset.
  display.FillImage(0, 0, display.dib.width, display.dib.height, 0x000000);
  PresentWholeScreen(in);
  ResetGraphics(in);

  ClearVariables(in, 0, kFirstGlobalVariable);

  JumpToLabel(in, "start");
  // The reset can come from inside nested calls; at depth 0 none of them is returned to.
  in.script.callDepth = 0;
}

}  // namespace qandor
