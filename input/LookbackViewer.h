// The lookback viewer: the wait that shows the pages already read again.
#pragma once

namespace qandor {

struct Interpreter;

// The lookback viewer: shows the stored pages one at a time. Returns 1 after
// the viewer was shown, 0 when there was nothing to show or a reset was
// requested. Waits call it when the wheel turns forward.
int ShowLookback(Interpreter& in);

// Loads the default button pictures when the define block gave none and the
// game has them.
void LoadDefaultLookbackButtons(Interpreter& in);

}  // namespace qandor
