/*
 * Finds the label lines of a script, moves the script position to them and keeps the return
 * positions of subroutines. CollectLabels has to run over the text first, since jumps and look-ups
 * use only the table it fills, keyed by lower-cased name. The call stack is shared with loop
 * frames, which are told apart by the sign of the top entry. The checks rely on ReportError not
 * returning.
 */
#include "script/Labels.h"

#include "core/Interpreter.h"
#include "script/ErrorReport.h"
#include "script/LogNames.h"
#include "script/Readers.h"
#include "script/ScriptText.h"

namespace qandor {

namespace {

void SkipToLineEnd(ScriptState& script) {
  for (uint8_t c = CurrentUByte(script); c != 0 && c != '\n'; c = CurrentUByte(script)) {
    ++script.position;
  }
}

const Label* LookUp(const ScriptState& script, const std::string& lowered) {
  // The index is used only when it has one entry per label; otherwise the table is searched in
  // order and the first match wins.
  if (script.labelIndex.size() == script.labels.size()) {
    auto it = script.labelIndex.find(lowered);
    return it == script.labelIndex.end() ? nullptr : &script.labels[it->second];
  }
  for (const Label& label : script.labels) {
    if (label.name == lowered) return &label;
  }
  return nullptr;
}

// The top entry of a loop frame (four entries, pushed by `for`) is the loop
// body's position negated (a subroutine frame's return position is >= 0).
bool LoopFrameOnTop(const ScriptState& script) {
  return script.callDepth >= 4 && script.callStack[script.callDepth - 1] < 0;
}

}  // namespace

void CollectLabels(Interpreter& in) {
  ScriptState& script = in.script;
  script.position = 0;
  script.labels.clear();
  script.labelIndex.clear();
  for (;;) {
    uint8_t c = CurrentUByte(script);
    if (c == 0) break;
    if (IsBlank(c) || c == '\n') {
      ++script.position;
      continue;
    }
    // The rest of the line is skipped, so a `*` further on in a command is not taken for a label.
    if (c != '*') {
      SkipToLineEnd(script);
      continue;
    }
    std::string name;
    ReadLabelArgument(in, name);
    if (script.labelIndex.count(name)) {
      ReportError(in, "エラー", Format("ラベル*%sの多重定義です。", name.c_str()));
    }
    if (script.labels.size() >= static_cast<size_t>(kMaxLabels)) {
      ReportError(in, "エラー", "ラベルが5000を超えました。");
    }
    // The stored position lies behind the label's line end: `*a` and a newline at offset 0 give 3.
    // If text follows the name on the same line, it is the position of that text.
    if (SkipBlanks(in) == '\n') ++script.position;
    // The index entry comes first: the table's size is still the new label's index, and the next
    // line moves the name away.
    script.labelIndex.emplace(name, static_cast<int>(script.labels.size()));
    script.labels.push_back({std::move(name), script.position});
  }
  script.position = 0;
}

void JumpToLabel(Interpreter& in, std::string_view name) {
  const Label* label = LookUp(in.script, LowerSjis(name));
  if (!label) {
    ReportError(in, "ラベルエラー", Format("ラベル*%sは存在しません", std::string(name).c_str()));
  }
  in.script.position = label->position;
  AddToLabelLog(in, name);
}

bool FindLabel(const Interpreter& in, std::string_view name) {
  return LookUp(in.script, LowerSjis(name)) != nullptr;
}

// `position` must not be negative, or the entry would read as the top of a loop frame.
void PushReturnPosition(Interpreter& in, int32_t position, const char* overflowMessage) {
  ScriptState& script = in.script;
  if (script.callDepth >= kCallStackSize) ReportError(in, "スタックエラー", overflowMessage);
  script.callStack[script.callDepth++] = position;
}

// Loop frames above the subroutine frame belong to loops inside the
// subroutine that are left by the return; they are dropped with it.
int32_t PopReturnPosition(Interpreter& in) {
  ScriptState& script = in.script;
  while (LoopFrameOnTop(script)) script.callDepth -= 4;
  if (script.callDepth <= 0 || script.callStack[script.callDepth - 1] < 0) {
    ReportError(in, "スタックエラー", "returnとgosub文が正しく対応していません。");
  }
  // With 120 pushed by a subroutine call and one loop frame above it, the depth has gone from 5 to
  // 1 and 120 is returned.
  int32_t position = script.callStack[--script.callDepth];
  // A position equal to the text's size passes: it is the end of the script.
  if (static_cast<size_t>(position) > script.text.size()) {
    ReportError(in, "スタックエラー", "戻り先がスクリプトの範囲外です。");
  }
  return position;
}

void AddToLabelLog(Interpreter& in, std::string_view name) { AddToLog(in.persist.labelLog, name); }

bool LabelLogHolds(const Interpreter& in, std::string_view name) {
  return LogHolds(in.persist.labelLog, name);
}

}  // namespace qandor
