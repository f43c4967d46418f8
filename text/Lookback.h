// The lookback: the record of the page being read, the history of pages
// already read, and the viewer that shows them again.
#pragma once

#include <string_view>

namespace qandor {

struct Interpreter;

// Add one drawn cell (its two bytes) or a line end to the page being read,
// while recording is on.
void RecordCell(Interpreter& in, std::string_view twoBytes);
void RecordLineFeed(Interpreter& in);
// Stores the page being read in the history, once; the oldest page goes when
// the history holds more than `maxkaisoupage` pages.
void CommitPage(Interpreter& in);
// Empties the history and the page being read.
void ClearHistory(Interpreter& in);

// The lookback viewer: shows the stored pages one at a time. Returns 1 after
// the viewer was shown, 0 when there was nothing to show or a reset was
// requested. Waits call it when the wheel turns forward.
int ShowLookback(Interpreter& in);

// Loads the default button pictures when the define block gave none and the
// game has them.
void LoadDefaultLookbackButtons(Interpreter& in);

}  // namespace qandor
