// The label log and the file log (PersistState) hold names upper-cased with
// every '/' turned into '\', so that look-ups ignore letter case and the kind
// of slash. The trail bytes of Shift-JIS characters are left alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/NameLog.h"

namespace qandor {

struct Interpreter;

std::string LogName(std::string_view name);
bool LogHolds(const NameLog& log, std::string_view name);
// Adds the name unless the log holds it already.
void AddToLog(NameLog& log, std::string_view name);

bool FileLogHolds(const Interpreter& in, std::string_view fileName);
void AddToFileLog(Interpreter& in, std::string_view fileName);

}  // namespace qandor
