// The save point: the game state at the start of the current text block,
// which saving writes to a slot.
#pragma once

#include <cstdint>
#include <string>

namespace qandor {

struct Interpreter;
struct ScriptState;

// Records the save point at the current script position. Called by the main
// loop before a statement while the page is empty and save points are on,
// and at the end of every load. It only notes the position: the record is
// made by FreezeSavePoint when the live state is about to leave the point.
void TakeSavePoint(Interpreter& in);
// Makes the record of the point from the live state, if the point is still
// live. Called before the first text reaches an empty page, before save
// points are switched off, and by saving.
void FreezeSavePoint(Interpreter& in);
// The whole save file of the current point: the record and its tail (the
// pending choices as they are now, when the tail is added first).
const std::string& SavePointFile(Interpreter& in);

// The script position as the save file keeps it: the line index and the
// number of ':' bytes from the line's start up to and including `position`.
struct ScriptLinePosition {
  int32_t line = 0;
  int32_t statement = 0;
};
ScriptLinePosition LinePositionOf(const ScriptState& script, int32_t position);
// The position a save file's line and statement number select; false when
// the script has no such line or statement.
bool PositionOfLine(const ScriptState& script, ScriptLinePosition at, int32_t& position);

}  // namespace qandor
