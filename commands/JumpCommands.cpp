// goto, gosub, return, tablegoto, skip, jumpf, jumpb.
#include "commands/CommandFamilies.h"
#include "commands/TextOutput.h"
#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Labels.h"
#include "script/Readers.h"
#include "script/ScriptText.h"

namespace qandor {

namespace {

void Goto(Interpreter& in, int) {
  std::string label;
  ReadLabelArgument(in, label);
  JumpToLabel(in, label);
}

void Gosub(Interpreter& in, int) {
  if (in.script.callDepth > kCallStackSize - 1) {
    ReportError(in, "スタックエラー", "gosub文のせいでスタックが溢れました。");
  }
  std::string label;
  ReadLabelArgument(in, label);
  PushReturnPosition(in, in.script.position, "gosub文のせいでスタックが溢れました。");
  JumpToLabel(in, label);
}

// The text that a textgosub call cut short, when the frame just popped is
// that call's: a `return` from a deeper subroutine, or after a reset or a
// load replaced the stack, finds another depth or position.
std::string TakeTextSubroutineRest(ScriptState& script) {
  std::string rest;
  if (script.textSubroutineRestDepth == script.callDepth + 1 &&
      script.textSubroutineRestPosition == script.position) {
    rest.swap(script.textSubroutineRest);
    script.textSubroutineRestDepth = -1;
  }
  return rest;
}

void Return(Interpreter& in, int) {
  if (in.script.callDepth == 0) {
    ReportError(in, "スタックエラー", "returnとgosub文が正しく対応していません。");
  }
  ScriptState& script = in.script;
  script.position = PopReturnPosition(in);
  std::string text = TakeTextSubroutineRest(script);
  if (script.textSubroutineActive) {
    script.textSubroutineActive = 0;
    text = (script.textSubroutineWaitKind == 0 ? "@" : "\\") + text;
  }
  if (!text.empty()) ShowText(in, text);
}

void TableGoto(Interpreter& in, int) {
  int32_t n = EvaluateExpression(in);
  ExpectComma(in);
  std::string label;
  for (int32_t i = 0; i < n; ++i) {
    ReadLabelArgument(in, label);
    ExpectComma(in);
  }
  ReadLabelArgument(in, label);
  JumpToLabel(in, label);
}

[[noreturn]] void SkipOutOfRange(Interpreter& in) {
  ReportError(in, "構文エラー", "SKIPがスクリプトの範囲を飛び出しました。");
}

void SkipForward(Interpreter& in, int32_t lines) {
  ScriptState& script = in.script;
  for (int32_t i = 0; i < lines; ++i) {
    for (;;) {
      uint8_t c = CurrentUByte(script);
      if (c == 0) SkipOutOfRange(in);
      ++script.position;
      if (c == '\n') break;
    }
  }
}

// Backwards the walk needs the LF in front of each line it passes; it ends
// on the LF in front of the target line, which the main loop then skips.
void SkipBackward(Interpreter& in, int32_t lines) {
  ScriptState& script = in.script;
  int64_t p = script.position;
  if (ByteAt(script, p) == '\n') --p;
  for (int64_t i = 0; i < 1 + int64_t{lines}; ++i) {
    while (p >= 0 && ByteAt(script, p) != '\n') --p;
    if (p < 0) SkipOutOfRange(in);
    --p;
  }
  script.position = static_cast<int32_t>(p + 1);
}

void Skip(Interpreter& in, int) {
  int32_t n = EvaluateExpression(in);
  if (n > 0) SkipForward(in, n);
  if (n < 0) SkipBackward(in, n == INT32_MIN ? INT32_MAX : -n);
}

// The '~' scans step over two-byte characters whole, so a trail byte 0x7E
// ("ミ" is 0x83 0x7E) is never taken for the mark. A lead byte in front of a
// line end or the end of the script stands alone, as in the main loop.
int64_t CharacterLength(const ScriptState& script, int64_t p) {
  if (!IsSjisLeadByte(ByteAt(script, p))) return 1;
  uint8_t trail = ByteAt(script, p + 1);
  return (trail == 0 || trail == '\n') ? 1 : 2;
}

void JumpForward(Interpreter& in, int) {
  ScriptState& script = in.script;
  for (;;) {
    uint8_t c = CurrentUByte(script);
    if (c == 0) ReportError(in, "エラー", "jumpf命令が~を見つけられませんでした。");
    script.position += static_cast<int32_t>(CharacterLength(script, script.position));
    if (c == '~') return;
  }
}

// The last '~' that starts a character in [from, to]; -1 when there is none.
int64_t LastTildeBetween(const ScriptState& script, int64_t from, int64_t to) {
  int64_t found = -1;
  for (int64_t p = from; p <= to; p += CharacterLength(script, p)) {
    if (ByteAt(script, p) == '~') found = p;
  }
  return found;
}

// Line starts are character boundaries (LF is never a trail byte), so the
// backward search walks back line by line and scans each line forwards.
void JumpBackward(Interpreter& in, int) {
  ScriptState& script = in.script;
  int64_t to = script.position;
  while (to >= 0) {
    int64_t from = to;
    while (from > 0 && ByteAt(script, from - 1) != '\n') --from;
    if (int64_t p = LastTildeBetween(script, from, to); p >= 0) {
      script.position = static_cast<int32_t>(p + 1);
      return;
    }
    to = from - 2;  // the last byte of the line before, behind its LF
  }
  ReportError(in, "エラー", "jumpb命令が~を見つけられませんでした。");
}

}  // namespace

void RegisterJumpCommands(CommandTable& table) {
  RegisterCommand(table, "goto", Goto);
  RegisterCommand(table, "gosub", Gosub);
  RegisterCommand(table, "return", Return);
  RegisterCommand(table, "tablegoto", TableGoto);
  RegisterCommand(table, "skip", Skip);
  RegisterCommand(table, "jumpf", JumpForward);
  RegisterCommand(table, "jumpb", JumpBackward);
}

}  // namespace qandor
