#include "sound/Sound.h"

#include "shell/Interpreter.h"

namespace qandor {

void StopAllSound(Interpreter& in) { (void)in; }

}  // namespace qandor
