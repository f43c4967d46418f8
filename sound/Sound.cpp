#include "sound/Sound.h"

#include "shell/Interpreter.h"

namespace qandor {

void StopAllSound(Interpreter& in) { (void)in; }

// Playback arrives with the sound subsystem.
void PlayVoiceShorthand(Interpreter& in, int kind, const std::string& file) {
  (void)in;
  (void)kind;
  (void)file;
}

}  // namespace qandor
