// Line-breaking rules of the text window, as pure functions over the rest of
// a text segment (Shift-JIS bytes): which characters may not end or begin a
// line, how many characters must move to the next line together, and where
// an automatic click wait of `clickstr` falls.
#pragma once

#include <string_view>

namespace qandor {

// Opening brackets: never the last character of a line.
bool MayNotEndLine(std::string_view character);
// Closing marks and iteration marks: never the first character of a line.
bool MayNotBeginLine(std::string_view character);

// Looks ahead from `rest` (the bytes behind the character just drawn, up to
// the segment's end) at up to 128 double-byte characters, stepping over
// single bytes, and counts how many characters must stay together with the
// next one: the line is broken now when column + count >= columns.
int KeepTogetherCount(std::string_view rest);

// True when `drawn` (the two bytes just drawn) gets an automatic click wait
// now: it is one of the characters of `clickStr`, the next double-byte
// character of `rest` is not one (the wait comes after the run), no '@' or
// '\' comes before the next double-byte character, and no '_' marked it.
bool ClickStrWaitAfter(std::string_view clickStr, std::string_view drawn, std::string_view rest,
                       bool underscoreMarked);

}  // namespace qandor
