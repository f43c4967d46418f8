// Whole statements kept in the decode cache, so that the commonest
// statements of a loop (`mov`, `add`, `sub`, `inc`, `dec` of a numeric
// variable, `if`/`notif` with one numeric comparison, `goto`/`gosub` to a
// label, the label line itself) run without reading their text again.
//
// A kept statement is made only after the statement ran as usual with its name and its
// arguments kept, from what those readings found; it is used only while every
// byte it covers is unchanged and every alias its programs use still holds.
#pragma once

#include <cstdint>

#include "core/ScriptState.h"

namespace qandor {

struct Interpreter;
struct DecodeEntry;
class DecodeCache;

// Runs the statement kept with the command entry at the script position (the
// command's start); false when there is none or it no longer holds, and the
// command is then run as usual.
// A statement is kept at the run of its kept command name that
// ScriptState::runsBeforeKeepingStatements gives (so that statements run
// only a few times cost nothing), or at the next few runs while its
// arguments were not kept yet (their slots taken by other positions); after
// those it is always run as usual.
inline constexpr int kStatementTries = 3;
inline bool MayKeepStatement(const ScriptState& script, int runs) {
  return runs < script.runsBeforeKeepingStatements + kStatementTries;
}

bool RunKeptStatement(Interpreter& in, const DecodeEntry& entry);
// After the command at `start` ran as usual: keeps its whole statement when
// it is of one of the kinds kept.
void KeepStatement(Interpreter& in, DecodeCache& cache, int32_t start);
// A label line at the script position: passed over and added to the label
// log; kept the second time it is passed.
void PassLabelLine(Interpreter& in);

}  // namespace qandor
