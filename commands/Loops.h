// Helpers of the loop commands shared with other command families.
#pragma once

namespace qandor {

struct Interpreter;

// Scans forward, statement by statement, to the first `next` and leaves the
// script position behind it and its blanks. Every statement start counts
// (also after ':' inside text lines); the scan stops at the end of the text.
void SkipToNext(Interpreter& in);

}  // namespace qandor
