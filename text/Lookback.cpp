#include "text/Lookback.h"

#include "shell/Interpreter.h"

namespace qandor {

// The viewer arrives with the lookback work; until then there is nothing to show.
int ShowLookback(Interpreter& in) {
  (void)in;
  return 0;
}

}  // namespace qandor
