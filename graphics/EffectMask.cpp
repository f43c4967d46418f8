#include "graphics/EffectMask.h"

#include "graphics/ImageObject.h"
#include "platform/Paths.h"
#include "shell/Interpreter.h"

namespace qandor {

void LoadEffectMask(Interpreter& in, const std::string& tag, ImageObject& mask) {
  (void)in;
  mask.LoadBmpFile(ResolvePath(tag));
}

}  // namespace qandor
