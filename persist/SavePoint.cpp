#include "persist/SavePoint.h"

#include "shell/Interpreter.h"

namespace qandor {

void TakeSavePoint(Interpreter& in) { (void)in; }

}  // namespace qandor
