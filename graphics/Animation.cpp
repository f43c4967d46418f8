#include "graphics/Animation.h"

#include "shell/Interpreter.h"

namespace qandor {

void AnimationTick(Interpreter& in) { (void)in; }

}  // namespace qandor
