#include "script/DebugTrace.h"

#include "core/Interpreter.h"
#include "script/ErrorReport.h"
#include "script/ScriptLoader.h"

namespace qandor {
namespace {

// The window reads back at most this much of its text before each append.
constexpr size_t kTraceReadBack = 1000;

// The text from the byte after the last LF before `position` to the next LF
// or the end.
std::string LineAround(const std::string& text, size_t position) {
  position = std::min(position, text.size());
  const size_t lf = position == 0 ? std::string::npos : text.rfind('\n', position - 1);
  const size_t begin = lf == std::string::npos ? 0 : lf + 1;
  size_t end = text.find_first_of(std::string_view("\n\0", 2), begin);
  if (end == std::string::npos) end = text.size();
  return text.substr(begin, end - begin);
}

// The window shows the whole trace; the output stream gets what was added.
void Show(Interpreter& in, const std::string& added) {
  in.platform.SetDebugWindowText(in.script.debugTrace);
  if (in.script.debugTraceOutput) in.script.debugTraceOutput(added);
}

}  // namespace

void OpenDebugWindow(Interpreter& in) {
  if (in.script.debugWindowOpen) return;
  in.script.debugWindowOpen = 1;
  in.script.debugTrace.clear();
  in.platform.OpenDebugWindow();
}

void CloseDebugWindow(Interpreter& in) {
  in.script.debugWindowOpen = 0;
  in.script.debugStepChecked = 0;
  in.script.debugTrace.clear();
  in.platform.CloseDebugWindow();
}

void TraceCommand(Interpreter& in, const std::string& name) {
  const ScriptState& script = in.script;
  const FileLine at = FileLineOf(script, script.position);
  const bool first = script.debugTrace.empty();
  in.script.debugTrace = Format("%d.txt line:%d 命令:%s\r\n> ", at.fileNumber, at.line, name.c_str()) +
                         LineAround(script.text, static_cast<size_t>(script.position));
  // In the stream each command's trace starts on a line of its own.
  Show(in, first ? in.script.debugTrace : "\r\n" + in.script.debugTrace);
}

void TraceLine(Interpreter& in, const std::string& sjisText) {
  std::string& trace = in.script.debugTrace;
  if (trace.size() > kTraceReadBack) trace.resize(kTraceReadBack);
  const std::string added = "\r\n" + sjisText;
  trace += added;
  Show(in, added);
}

std::string NumericVariableTrace(int number, int value) {
  return Format("数字変数%%%dへアクセス：値%d", number, value);
}
std::string StringVariableTrace(int number, const std::string& value) {
  return Format("文字列変数$%dへアクセス：値\"%s\"", number, value.c_str());
}
std::string ArrayTrace(int number, int value) { return Format("配列変数?%dへアクセス：値%d", number, value); }
std::string NumericAliasTrace(const std::string& name, int value) {
  return Format("エイリアス%sへアクセス：値%d", name.c_str(), value);
}

}  // namespace qandor
