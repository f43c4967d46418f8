// Control-flow and timing commands: conditions, counted loops, traps, waits,
// the stopwatch, and the commands that end the define block, restart the
// program and end it.
#include <algorithm>
#include <cstdint>

#include "commands/CommandFamilies.h"
#include "commands/Loops.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Animation.h"
#include "graphics/LayerPlugins.h"
#include "input/Wait.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Labels.h"
#include "script/Readers.h"
#include "script/Variables.h"
#include "shell/MenuBar.h"

namespace qandor {
namespace {

// A loop frame takes four call-stack entries: variable number, end value,
// step and the loop body's position stored negated (so it is <= 0, while a
// subroutine frame's return position is >= 0).
constexpr int kLoopFrameSize = 4;
constexpr int kMaxDepthBeforeFor = kCallStackSize - kLoopFrameSize;

uint8_t Byte(const Interpreter& in) { return static_cast<uint8_t>(CurrentByte(in)); }

void Advance(Interpreter& in) {
  if (Byte(in) != 0) ++in.script.position;
}

uint8_t Lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Skips the rest of the line and its LF (a false condition).
void SkipRestOfLine(Interpreter& in) {
  ScriptState& script = in.script;
  if (script.position < 0 || static_cast<size_t>(script.position) >= script.text.size()) return;
  // The text ends in a NUL of its own, so the scan stops there at the latest.
  const char* text = script.text.c_str();
  size_t p = static_cast<size_t>(script.position);
  while (text[p] != 0 && text[p] != '\n') ++p;
  script.position = static_cast<int32_t>(p);
  Advance(in);
}

bool LoopFrameOnTop(const ScriptState& script) {
  return script.callDepth >= kLoopFrameSize && script.callStack[script.callDepth - 1] < 0;
}

// ---- if / notif -------------------------------------------------------------

// Terms joined by '&' or "&&". `if` holds when every term is 1, `notif` when
// every term is 0; the first term that decides stops the evaluation (the rest
// of the line is skipped anyway).
void ConditionalCommand(Interpreter& in, int definePass, int termThatFails) {
  for (;;) {
    if (EvaluateCondition(in, definePass) == termThatFails) {
      SkipRestOfLine(in);
      return;
    }
    if (SkipBlanks(in) != '&') return;
    Advance(in);
    if (Byte(in) == '&') Advance(in);
  }
}

void If(Interpreter& in, int definePass) { ConditionalCommand(in, definePass, 0); }
void NotIf(Interpreter& in, int definePass) { ConditionalCommand(in, definePass, 1); }

// ---- for / next / break -----------------------------------------------------

[[noreturn]] void ForSyntaxError(Interpreter& in) {
  ReportError(in, "構文エラー", "for文の書式が違います。for %変数番号=数字 to 数字 (step 数字)です。");
}

void For(Interpreter& in, int) {
  ScriptState& script = in.script;
  if (script.callDepth > kMaxDepthBeforeFor) {
    ReportError(in, "スタックエラー", "for文のせいでスタックが溢れました。");
  }
  if (SkipBlanks(in) != '%') ForSyntaxError(in);
  Advance(in);
  const int32_t variable = ReadNumberTerm(in);
  if (SkipBlanks(in) != '=') ForSyntaxError(in);
  Advance(in);
  const int32_t start = EvaluateExpression(in);
  std::string word;
  ReadName(in, word);
  if (word != "to") ForSyntaxError(in);
  const int32_t end = EvaluateExpression(in);
  int32_t step = 1;
  if (Lower(static_cast<uint8_t>(SkipBlanks(in))) == 's') {
    ReadName(in, word);
    if (word != "step") ForSyntaxError(in);
    step = EvaluateExpression(in);
  }
  SetNumericVariableLimited(in, variable, start);

  script.callStack[script.callDepth++] = variable;
  script.callStack[script.callDepth++] = end;
  script.callStack[script.callDepth++] = step;
  script.callStack[script.callDepth++] = -script.position;
  if ((start > end && step > 0) || (start < end && step < 0)) {
    script.callDepth -= kLoopFrameSize;
    SkipToNext(in);
  }
}

void Next(Interpreter& in, int) {
  ScriptState& script = in.script;
  if (!LoopFrameOnTop(script)) {
    ReportError(in, "スタックエラー", "next文とfor文が正しく対応していません。");
  }
  const int32_t* frame = &script.callStack[script.callDepth - kLoopFrameSize];
  const int32_t variable = frame[0], end = frame[1], step = frame[2];
  // Negated in 64 bits: a frame restored from a damaged save may hold any value.
  const int64_t body = std::min<int64_t>(-int64_t{frame[3]}, INT32_MAX);
  // A step that would carry the counter past the 32-bit range ends the loop
  // (the counter keeps its last value) instead of wrapping round for ever.
  const int64_t next = int64_t{NumericVariable(in, variable)} + step;
  const bool passesRange = next > INT32_MAX || next < INT32_MIN;
  if (!passesRange) SetNumericVariableLimited(in, variable, static_cast<int32_t>(next));
  const int32_t value = NumericVariable(in, variable);
  if (passesRange || (value > end && step > 0) || (value < end && step < 0)) {
    script.callDepth -= kLoopFrameSize;
  } else {
    script.position = static_cast<int32_t>(body);
  }
}

void Break(Interpreter& in, int) {
  ScriptState& script = in.script;
  if (!LoopFrameOnTop(script)) {
    ReportError(in, "スタックエラー", "break文とfor文が正しく対応していません。");
  }
  if (SkipBlanks(in) == '*') {
    std::string label;
    ReadLabelArgument(in, label);
    script.callDepth -= kLoopFrameSize;
    JumpToLabel(in, label);
  } else {
    SkipToNext(in);
    script.callDepth -= kLoopFrameSize;
  }
}

// ---- traps ------------------------------------------------------------------

enum class TrapWord { Label, Off, Stop, Resume, Other };

// The first word of a trap command: '*' opens a label; otherwise the word is
// recognised by its first letter and must then read exactly off, stop or resume.
TrapWord ReadTrapWord(Interpreter& in) {
  const uint8_t c = Lower(static_cast<uint8_t>(SkipBlanks(in)));
  if (c == '*') return TrapWord::Label;
  if (c != 'o' && c != 's' && c != 'r') return TrapWord::Other;
  std::string word;
  ReadName(in, word);
  if (c == 'o' && word == "off") return TrapWord::Off;
  if (c == 's' && word == "stop") return TrapWord::Stop;
  if (c == 'r' && word == "resume") return TrapWord::Resume;
  return TrapWord::Other;
}

// `resume`: an event recorded while stopped now jumps. Without a label (the
// trap was switched off meanwhile) only the state changes.
void ResumeTrap(Interpreter& in, std::string& label, int& state) {
  if (state == 2 && !label.empty()) {
    std::string target = label;
    label.clear();
    JumpToLabel(in, target);
  }
  state = 0;
}

void CommonTrapBody(Interpreter& in) {
  TrapState& trap = in.script.traps;
  switch (ReadTrapWord(in)) {
    case TrapWord::Label:
      trap.timerTrapActive = 0;
      ReadLabelArgument(in, trap.label);
      trap.state = 0;
      // A click made before the command must not fire the trap: neither one
      // still queued nor one already noted by the window procedure (a click
      // that ended an earlier wait leaves its flag set).
      BeginInputWait(in);
      return;
    case TrapWord::Off: trap.label.clear(); return;
    case TrapWord::Stop: trap.state = 1; return;
    case TrapWord::Resume: ResumeTrap(in, trap.label, trap.state); return;
    case TrapWord::Other: break;
  }
  ReportError(in, "エラー", "trap命令のパラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。");
}

void Trap(Interpreter& in, int) {
  in.script.traps.rightClickTrigger = 0;
  in.script.traps.skipTrigger = 0;
  CommonTrapBody(in);
}

void LrTrap(Interpreter& in, int) {
  in.script.traps.rightClickTrigger = 1;
  CommonTrapBody(in);
}

void Trap2(Interpreter& in, int) {
  in.script.traps.skipTrigger = 1;
  CommonTrapBody(in);
}

void LrTrap2(Interpreter& in, int) {
  in.script.traps.rightClickTrigger = 1;
  in.script.traps.skipTrigger = 1;
  CommonTrapBody(in);
}

void TimerTrap(Interpreter& in, int) {
  TrapState& trap = in.script.traps;
  switch (ReadTrapWord(in)) {
    case TrapWord::Label: {
      std::string label;
      ReadLabelArgument(in, label);
      ExpectComma(in);
      const int32_t ms = EvaluateExpression(in);
      trap.timerTrapActive = 1;
      trap.timerLabel = label;
      trap.timerState = 0;
      // A time of 0 or less is due at once.
      trap.timerDeadline = in.platform.Now() + static_cast<uint32_t>(std::max(ms, 0));
      return;
    }
    case TrapWord::Off: trap.timerLabel.clear(); return;
    case TrapWord::Stop: trap.timerState = 1; return;
    case TrapWord::Resume: ResumeTrap(in, trap.timerLabel, trap.timerState); return;
    case TrapWord::Other: break;
  }
  ReportError(in, "エラー",
              "timertrap命令の第一パラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。");
}

// ---- waits and the stopwatch ------------------------------------------------

void Wait(Interpreter& in, int) { WaitMs(in, EvaluateExpression(in), false); }
void Delay(Interpreter& in, int) { WaitMs(in, EvaluateExpression(in), true); }

void ResetTimer(Interpreter& in, int) { in.script.stopwatchBase = in.platform.Now(); }

// The target is compared as time elapsed since the stopwatch base, so a
// negative target (any target before the base) has passed at once.
void WaitTimer(Interpreter& in, int) {
  const int64_t target = EvaluateExpression(in);
  auto elapsed = [&in] { return int64_t{in.platform.Now() - in.script.stopwatchBase}; };
  if (elapsed() >= target) return;
  const uint32_t deadline = in.script.stopwatchBase + static_cast<uint32_t>(target);
  WaitAnimations animations(in, deadline);
  while (elapsed() < target) {
    const bool handled = PumpOneMessageUntil(in, animations.WakeUp());  // handles one message
    if (in.shell.quitRequested) return;
    animations.Tick(handled);
  }
}

void GetTimer(Interpreter& in, int) {
  const int32_t variable = ReadNumericVariableNumber(in, "gettimerの引数は数字変数です。");
  const uint32_t elapsed = in.platform.Now() - in.script.stopwatchBase;
  SetNumericVariableLimited(in, variable, static_cast<int32_t>(elapsed));
}

// ---- define block, restart, end ---------------------------------------------

// The menu's font and the text window's font become the configured face:
// "ＭＳ ゴシック" unless the define block chose another with `defaultfont`.
void Game(Interpreter& in, int) {
  SetUpMenuAtGame(in);
  in.text.defaultFontFace = in.text.configuredFontFace;
  in.text.fontFace = in.text.configuredFontFace;
  in.script.gameReached = 1;
  InitializeLayers(in);
}

void DefineReset(Interpreter& in, int) { in.shell.defineResetFlag = 1; }

[[noreturn]] void End(Interpreter&, int) { throw ProgramExit{0}; }

}  // namespace

void SkipToNext(Interpreter& in) {
  std::string name;
  while (Byte(in) != 0) {
    ReadName(in, name);
    if (name == "next") return;
    while (Byte(in) != 0 && Byte(in) != ':' && Byte(in) != '\n') ++in.script.position;
    Advance(in);
  }
}

void RegisterFlowCommands(CommandTable& table) {
  RegisterCommand(table, "if", If);
  RegisterCommand(table, "notif", NotIf);
  RegisterCommand(table, "for", For);
  RegisterCommand(table, "next", Next);
  RegisterCommand(table, "break", Break);
  RegisterCommand(table, "trap", Trap);
  RegisterCommand(table, "lr_trap", LrTrap);
  RegisterCommand(table, "trap2", Trap2);
  RegisterCommand(table, "lr_trap2", LrTrap2);
  RegisterCommand(table, "timertrap", TimerTrap);
  RegisterCommand(table, "wait", Wait);
  RegisterCommand(table, "delay", Delay);
  RegisterCommand(table, "resettimer", ResetTimer);
  RegisterCommand(table, "waittimer", WaitTimer);
  RegisterCommand(table, "gettimer", GetTimer);
  RegisterCommand(table, "game", Game);
  RegisterCommand(table, "definereset", DefineReset);
  RegisterCommand(table, "end", End);
}

}  // namespace qandor
