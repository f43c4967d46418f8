#include "script/ErrorReport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "script/ScriptLoader.h"

namespace qandor {

namespace {

// The context shows at most this many bytes before the error, so that a very
// long line cannot make the message unreadable.
constexpr size_t kMaxContextBytes = 2048;

std::string LocationLine(const ScriptState& script, const FileLine& where) {
  if (where.fileNumber < 0) {
    return Format("%s line:%d\n", script.scrambledSource.c_str(), where.line);
  }
  return Format("%d.txt line:%d\n", where.fileNumber, where.line);
}

// First character boundary at or after `from` when walking Shift-JIS text
// from `start`.
size_t CharacterBoundaryFrom(const std::string& text, size_t start, size_t from) {
  size_t p = start;
  while (p < from) p += IsSjisLeadByte(text[p]) ? 2 : 1;
  return p;
}

}  // namespace

std::string ComposeErrorText(const ScriptState& script, std::string_view message) {
  int32_t position = script.position;
  if (position < 0) position = 0;
  if (static_cast<size_t>(position) > script.text.size()) {
    position = static_cast<int32_t>(script.text.size());
  }
  FileLine where = FileLineOf(script, position);

  std::string out(message);
  out += "\n\n";
  out += LocationLine(script, where);

  size_t begin = static_cast<size_t>(where.lastNewlines[2]);
  size_t end = static_cast<size_t>(position);
  if (begin > end) begin = end;
  if (end - begin > kMaxContextBytes) {
    begin = CharacterBoundaryFrom(script.text, begin, end - kMaxContextBytes);
    out += "...";
  }
  for (size_t p = begin; p < end; ++p) {
    char c = script.text[p];
    out += c;
    if (c == '\n') out += (static_cast<int32_t>(p) == where.lastNewlines[0]) ? '>' : '|';
  }
  return out;
}

std::string ScriptLocation(const ScriptState& script) {
  const int32_t position = std::clamp<int32_t>(script.position, 0, static_cast<int32_t>(script.text.size()));
  std::string line = LocationLine(script, FileLineOf(script, position));
  line.pop_back();  // the line end
  return line;
}

void ReportError(Interpreter& in, std::string_view title, std::string_view message) {
  if (in.persist.errorSave) {
    // Once: an error while writing the error save must not save again.
    in.persist.errorSave = 0;
    if (in.wiring.saveForErrorReport) in.wiring.saveForErrorReport(in);
  }
  throw FatalError(std::string(title), std::string(message), ComposeErrorText(in.script, message));
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(size));
  }
  va_end(args);
  return out;
}

}  // namespace qandor
