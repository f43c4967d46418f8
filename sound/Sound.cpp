#include "sound/Sound.h"

#include "shell/Interpreter.h"

namespace qandor {

void StopAllSound(Interpreter& in) { (void)in; }

// Playback arrives with the sound subsystem.
void PlaySoundEffect(Interpreter& in, const std::string& name, int loop) {
  (void)in;
  (void)name;
  (void)loop;
}

// Playback arrives with the sound subsystem.
void PlayVoiceShorthand(Interpreter& in, int kind, const std::string& file) {
  (void)in;
  (void)kind;
  (void)file;
}

}  // namespace qandor
