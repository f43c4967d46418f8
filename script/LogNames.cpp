/*
 * Brings names to the one form the logs store, on adding as well as on asking, so that both sides
 * compare equal.
 */
#include "script/LogNames.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "script/ScriptText.h"

namespace qandor {

std::string LogName(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    // A trail byte can have the value of an ASCII letter, so the pair is stepped over whole.
    // `bg/a.bmp` becomes `BG\A.BMP`.
    if (IsSjisLeadByte(out[i])) {
      ++i;
      continue;
    }
    if (out[i] == '/') out[i] = '\\';
    else out[i] = static_cast<char>(UpperAscii(static_cast<uint8_t>(out[i])));
  }
  return out;
}

bool LogHolds(const NameLog& log, std::string_view name) { return log.Holds(LogName(name)); }

void AddToLog(NameLog& log, std::string_view name) { log.Add(LogName(name)); }

bool FileLogHolds(const Interpreter& in, std::string_view fileName) {
  return LogHolds(in.persist.fileLog, fileName);
}

void AddToFileLog(Interpreter& in, std::string_view fileName) { AddToLog(in.persist.fileLog, fileName); }

}  // namespace qandor
