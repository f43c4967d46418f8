// The global state files kept in the game folder across plays: the global
// variables ("gloval.sav") and the read marks ("kidoku.dat"). Read during the
// initialisation cycle, written at shutdown; never while the game runs.
#pragma once

#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;
struct VariableState;

inline constexpr int kFirstGlobalVariable = 200;

// "gloval.sav": for each variable 200..4095 the numeric value (4 bytes,
// little-endian), then the string's bytes and a NUL.
std::string EncodeGlobalVariables(const VariableState& vars);
// A short file gives 0 and empty strings for what is missing.
void DecodeGlobalVariables(std::string_view bytes, VariableState& vars);

// Variables 200..4095 from "gloval.sav", or 0 and empty without the file.
void ReadGlobalVariables(Interpreter& in);
// At shutdown: "kidoku.dat" when the read-mark bitmap exists, "gloval.sav"
// when `globalon` was given. A file that cannot be written is skipped.
void WriteGlobalStateFiles(Interpreter& in);

}  // namespace qandor
