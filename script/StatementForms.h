// Whole statements kept in the decode cache, so that the commonest numeric
// statements of a loop (`mov`/`add` of a numeric variable, `if`/`notif` with
// one numeric comparison) run without reading their text again.
//
// A form is made only after the statement ran as usual with its name and its
// arguments kept, from what those readings found; it is used only while every
// byte it covers is unchanged and every alias its programs use still holds.
#pragma once

#include <cstdint>

namespace qandor {

struct Interpreter;
struct DecodeEntry;
class DecodeCache;

// Runs the statement kept with the command entry at the script position (the
// command's start); false when there is none or it no longer holds, and the
// command is then run as usual.
// Attempts to keep a statement whose arguments were not all kept yet (their
// slots were taken by other positions); after these it is run as usual.
inline constexpr uint8_t kMaxStatementTries = 3;

bool RunStatementForm(Interpreter& in, const DecodeEntry& entry);
// After the command at `start` ran as usual: keeps its whole statement when
// it has one of the kept forms.
void KeepStatementForm(Interpreter& in, DecodeCache& cache, int32_t start);

}  // namespace qandor
