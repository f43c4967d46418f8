// The global state files kept in the game folder across plays: the global
// variables ("gloval.sav") and the read marks ("kidoku.dat"). Read during the
// initialisation cycle, written at shutdown; never while the game runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qandor {

struct Interpreter;
struct VariableState;

inline constexpr int kFirstGlobalVariable = 200;

// "gloval.sav": for each variable 200..4095 the numeric value (4 bytes,
// little-endian), then the string's bytes and a NUL.
std::string EncodeGlobalVariables(const VariableState& vars);
// A short file gives 0 and empty strings for what is missing.
void DecodeGlobalVariables(std::string_view bytes, VariableState& vars);

// "Qnllog.dat" and "Qnflog.dat": the entry count in decimal and a LF, then
// each name between double quotes with every byte XORed with `key`.
std::string EncodeLog(const std::vector<std::string>& names, uint8_t key);
// Reads at most kMaxLogEntries names; empty entries (a damaged file) are
// dropped.
std::vector<std::string> DecodeLog(std::string_view bytes, uint8_t key);
inline constexpr size_t kMaxLogEntries = 10000;

// After the define pass: the label log with `labellog`, the file log with
// `filelog`.
void ReadLogs(Interpreter& in);

// Variables 200..4095 from "gloval.sav", or 0 and empty without the file.
void ReadGlobalVariables(Interpreter& in);
// At shutdown: "envdata" always, "kidoku.dat" when the read-mark bitmap exists, "gloval.sav"
// when `globalon` was given, the logs when their flags are set. A file that cannot be written is skipped.
void WriteGlobalStateFiles(Interpreter& in);

// At start, while the instance lock is held: removes the temporary files that
// a killed run left beside the state files ("gloval.sav.tmpAb12Cd" and the
// like; save slots too), in the game folder and in its fallback folder of
// persist/StateFiles.h. Files of other names are never touched.
void RemoveStaleStateTemporaries(const std::string& gameFolder);

}  // namespace qandor
