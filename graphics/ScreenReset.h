// The graphics part of the return to the title.
#pragma once

namespace qandor {

struct Interpreter;

// Screen surfaces black (the caller presents the display), background "black", standing
// pictures and sprites cleared, bars and numbers free, filters off, effect
// speed normal, `allsphide` undone, dirty rectangle empty.
void ResetGraphics(Interpreter& in);

}  // namespace qandor
