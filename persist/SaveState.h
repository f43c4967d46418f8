// Between the live game state and the fields of a save file: what a save
// point records, and putting a loaded record back into the live state.
#pragma once

#include <cstddef>

#include "persist/SaveFormat.h"

namespace qandor {

struct Interpreter;
struct SoundState;
struct VariableState;

// Fields 1 to 77 as the game stands now.
void CaptureSaveFields(const Interpreter& in, SaveFields& fields);
// Number of elements of all `dim` arrays together.
size_t DeclaredArrayElements(const VariableState& vars);
// Stores the loaded fields into the live state (numbers, flags, tags, the
// call stack, variables and arrays); the pictures and sound are rebuilt by
// the caller.
void RestoreSaveFields(Interpreter& in, const SaveFields& fields);
// The music fields alone (what each player was playing and its loop flag).
void RestoreSoundFields(SoundState& sound, const SaveFields& fields);

}  // namespace qandor
