// The lookback record: the page being read and the history of pages already
// read (the viewer that shows them again is input/LookbackViewer.h).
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

}  // namespace qandor
