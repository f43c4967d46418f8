/*
 * Builds the bytes of a save in stages. Taking a point only notes the position, freezing it turns
 * the live state into a record, and asking for the file adds the tail. The flags in the shared
 * SavePoint make each stage run once per point. The two position functions convert between a byte
 * offset in the script and a line with its count of ':'.
 */
#include "persist/SavePoint.h"

#include <algorithm>
#include <cstring>

#include "core/Interpreter.h"
#include "persist/SaveFormat.h"
#include "persist/SaveState.h"
#include "script/ScriptLoader.h"

namespace qandor {
namespace {

bool IsNoOpByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == ':'; }

}  // namespace

void TakeSavePoint(Interpreter& in) {
  SavePoint& p = in.persist.savePoint;
  p.position = in.script.position;
  p.taken = 1;
  p.live = 1;
  p.tailAppended = 0;
}

void FreezeSavePoint(Interpreter& in) {
  SavePoint& p = in.persist.savePoint;
  if (!p.live) return;
  // With live cleared, later calls keep this record even after the game state has moved on; only a
  // new TakeSavePoint lets it be rebuilt.
  p.live = 0;
  SaveFields fields;
  CaptureSaveFields(in, fields);
  p.record.clear();
  Serialiser s = Serialiser::Writer(p.record);
  SerialiseFields(s, fields, fields.arrays.size());
}

const std::string& SavePointFile(Interpreter& in) {
  SavePoint& p = in.persist.savePoint;
  if (!p.taken) TakeSavePoint(in);
  FreezeSavePoint(in);
  // The record is extended in place, so without this flag a repeated save would add a second tail.
  if (!p.tailAppended) {
    p.tailAppended = 1;
    SaveTail tail;
    tail.choices = in.text.selection.customLines;
    const ScriptLinePosition at = LinePositionOf(in.script, p.position);
    tail.line = at.line;
    tail.statement = at.statement;
    Serialiser s = Serialiser::Writer(p.record);
    SerialiseTail(s, tail);
  }
  return p.record;
}

ScriptLinePosition LinePositionOf(const ScriptState& script, int32_t position) {
  const std::string& text = script.text;
  // Blanks, line ends and ':' between statements do nothing: the point is
  // the next statement, so that a load never runs the line before again.
  size_t p = static_cast<size_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(text.size())));
  while (p < text.size() && IsNoOpByte(text[p])) ++p;
  const std::vector<int32_t>& newlines = NewlineOffsets(script);
  ScriptLinePosition at;
  at.line = static_cast<int32_t>(std::lower_bound(newlines.begin(), newlines.end(), static_cast<int32_t>(p)) -
                                 newlines.begin());
  const size_t lineStart = at.line == 0 ? 0 : static_cast<size_t>(newlines[at.line - 1]) + 1;
  // p can be one past the last byte when only blanks followed the position, so the count stops at
  // the last real byte.
  const size_t last = std::min(p, text.empty() ? 0 : text.size() - 1);
  if (!text.empty() && lineStart <= last)
    at.statement = static_cast<int32_t>(std::count(text.begin() + lineStart, text.begin() + last + 1, ':'));
  return at;
}

bool PositionOfLine(const ScriptState& script, ScriptLinePosition at, int32_t& position) {
  const std::vector<int32_t>& newlines = NewlineOffsets(script);
  // A script with n newlines has n + 1 lines, so an index equal to the count is valid and selects
  // the text after the last newline.
  if (at.line < 0 || at.statement < 0 || static_cast<size_t>(at.line) > newlines.size()) return false;
  const std::string& text = script.text;
  size_t p = at.line == 0 ? 0 : static_cast<size_t>(newlines[at.line - 1]) + 1;
  for (int32_t colons = 0; colons < at.statement; ++p) {
    if (p >= text.size() || text[p] == '\n' || text[p] == '\0') return false;
    if (text[p] == ':') ++colons;
  }
  position = static_cast<int32_t>(p);
  return true;
}

}  // namespace qandor
