#include "script/KeptStatements.h"

#include <algorithm>
#include <memory>

#include "core/Interpreter.h"
#include "script/DecodeCache.h"
#include "script/Dispatch.h"
#include "script/Expressions.h"
#include "script/Labels.h"
#include "script/LogNames.h"
#include "script/Readers.h"
#include "script/ScriptText.h"
#include "script/Variables.h"

namespace qandor {

namespace {

// Longer label names are read each time.
constexpr size_t kMaxKeptLabel = 64;
// A failing condition jumps past its line when the line's rest is this short
// (its bytes are then part of the kept statement); otherwise the rest is scanned.
constexpr int32_t kMaxKeptLine = 96;

int32_t SkipBlankBytes(const ScriptState& script, int32_t p) {
  while (IsBlank(ByteAt(script, p))) ++p;
  return p;
}

// The end of the bytes a kept argument covers (its reading and what it
// looked at after it).
int32_t CoveredEnd(const DecodeEntry& entry) {
  const size_t size = entry.sourceLength != 0 ? entry.sourceLength : entry.program->source.size();
  return entry.start + static_cast<int32_t>(size);
}

// A decimal number 0..4095 as ReadNumberTerm takes it (with the blanks
// before and after it): the position after them, or -1.
int32_t ReadFixedNumber(const ScriptState& script, int32_t p, int32_t& number) {
  p = SkipBlankBytes(script, p);
  int32_t value = 0;
  int digits = 0;
  for (uint8_t c = ByteAt(script, p); c >= '0' && c <= '9'; c = ByteAt(script, ++p)) {
    if (++digits > 4) return -1;
    value = value * 10 + (c - '0');
  }
  if (digits == 0 || value >= kVariableCount) return -1;
  number = value;
  return SkipBlankBytes(script, p);
}

// `%` and a variable number as the readers of a numeric target take them.
int32_t ReadFixedTarget(const ScriptState& script, int32_t p, int32_t& target) {
  p = SkipBlankBytes(script, p);
  if (ByteAt(script, p) != '%') return -1;
  return ReadFixedNumber(script, p + 1, target);
}

// A numeric target and the comma after it: the position after the comma, or -1.
int32_t ReadFixedTargetAndComma(const ScriptState& script, int32_t p, int32_t& target) {
  p = ReadFixedTarget(script, p, target);
  return p >= 0 && ByteAt(script, p) == ',' ? p + 1 : -1;
}

// The position after the line holding `p` (after its line end, or at the
// end of the text), or -1 when it is further than kMaxKeptLine.
int32_t LineEndWithin(const ScriptState& script, int32_t p) {
  for (const int32_t limit = p + kMaxKeptLine; p < limit; ++p) {
    const uint8_t c = ByteAt(script, p);
    if (c == '\n') return p + 1;
    if (c == 0) return p;
  }
  return -1;
}

enum class Outcome { Kept, NotYet, Never };

// The value argument at `argument`, last of the statement: the statement
// ended where it did, and the kept statement covers the bytes up to its end.
Outcome KeepValue(const Interpreter& in, DecodeCache& cache, const DecodeEntry& command, int32_t argument,
                  KeptStatement& kept) {
  const ScriptState& script = in.script;
  const DecodeEntry* value = cache.Find(script, argument, DecodeKind::Expression);
  if (!value) return Outcome::NotYet;
  if (value->end != script.position) return Outcome::NotYet;
  kept.value = value->program;
  kept.end = value->end;
  KeepSourceBytes(script, command.start, CoveredEnd(*value), kept.source);
  return Outcome::Kept;
}

Outcome KeepAssignment(const Interpreter& in, DecodeCache& cache, const DecodeEntry& command,
                       KeptStatement& kept) {
  const int32_t argument = ReadFixedTargetAndComma(in.script, command.end, kept.target);
  if (argument < 0) return Outcome::Never;
  return KeepValue(in, cache, command, argument, kept);
}

// `mov ?N[..]..,value`: the array number, each subscript kept as the
// readers kept it (with the blanks before its ']'), then the value.
Outcome KeepElementAssignment(const Interpreter& in, DecodeCache& cache, const DecodeEntry& command,
                              KeptStatement& kept) {
  const ScriptState& script = in.script;
  int32_t p = SkipBlankBytes(script, command.end);
  if (ByteAt(script, p) != '?') return Outcome::Never;
  p = ReadFixedNumber(script, p + 1, kept.target);
  if (p < 0 || ByteAt(script, p) != '[') return Outcome::Never;
  while (ByteAt(script, p) == '[') {
    const DecodeEntry* subscript = cache.Find(script, p + 1, DecodeKind::Expression);
    if (!subscript) return Outcome::NotYet;
    kept.subscripts.push_back(subscript->program);
    p = SkipBlankBytes(script, subscript->end);
    if (ByteAt(script, p) != ']') return Outcome::Never;
    ++p;
  }
  kept.subscriptsEnd = p;
  p = SkipBlankBytes(script, p);
  if (ByteAt(script, p) != ',') return Outcome::Never;
  // The value's bytes come after the subscripts'.
  return KeepValue(in, cache, command, p + 1, kept);
}

// `inc %N`, `dec %N`: the target alone.
Outcome KeepStep(const Interpreter& in, const DecodeEntry& command, KeptStatement& kept) {
  const ScriptState& script = in.script;
  const int32_t end = ReadFixedTarget(script, command.end, kept.target);
  if (end < 0) return Outcome::Never;
  if (end != script.position) return Outcome::NotYet;
  kept.end = end;
  // The reading looked at the byte after the target's blanks.
  KeepSourceBytes(script, command.start, end + 1, kept.source);
  return Outcome::Kept;
}

// `goto *name`, `gosub *name`: the label as the readers take it (lower-cased,
// with the blanks after it), found in the label table at the position the
// command just jumped to.
Outcome KeepJump(const Interpreter& in, const DecodeEntry& command, KeptStatement& kept) {
  const ScriptState& script = in.script;
  int32_t p = SkipBlankBytes(script, command.end);
  if (ByteAt(script, p) != '*') return Outcome::Never;
  p = SkipBlankBytes(script, p + 1);
  std::string name;
  for (uint8_t c = ByteAt(script, p); name.empty() ? IsNameStart(c) : IsNameByte(c);
       c = ByteAt(script, ++p)) {
    if (name.size() >= kMaxKeptLabel) return Outcome::Never;
    name += static_cast<char>(LowerAscii(c));
  }
  const int32_t end = SkipBlankBytes(script, p);
  const auto found = script.labelIndex.find(name);
  if (found == script.labelIndex.end()) return Outcome::Never;
  if (script.labels[static_cast<size_t>(found->second)].position != script.position) return Outcome::NotYet;
  kept.labelIndex = found->second;
  kept.labelName = name;
  kept.logKey = LogName(name);
  kept.end = end;
  KeepSourceBytes(script, command.start, end + 1, kept.source);
  return Outcome::Kept;
}

Outcome KeepCondition(const Interpreter& in, DecodeCache& cache, const DecodeEntry& command,
                      KeptStatement& kept) {
  const ScriptState& script = in.script;
  const int32_t start = SkipBlankBytes(script, command.end);
  const uint8_t first = ByteAt(script, start);
  if (first == 'f' || first == 'l' || first == '"' || first == '$') return Outcome::Never;
  const DecodeEntry* condition = cache.Find(script, start, DecodeKind::Condition);
  if (!condition) return Outcome::NotYet;
  // One comparison: no '&' joins another to it.
  const int32_t after = SkipBlankBytes(script, condition->end);
  if (ByteAt(script, after) == '&') return Outcome::Never;
  const int32_t lineEnd = LineEndWithin(script, after);
  if (lineEnd < 0) return Outcome::Never;
  // The statement ended after its condition or after its line.
  if (script.position != after && script.position != lineEnd) return Outcome::NotYet;
  kept.value = condition->program;
  kept.right = condition->right;
  for (int order = -1; order <= 1; ++order) {
    if (NumericComparisonHolds(condition->comparison, order, 0)) kept.holdsFor |= 1u << (order + 1);
  }
  kept.end = after;
  kept.lineEnd = lineEnd;
  KeepSourceBytes(script, command.start, std::max({CoveredEnd(*condition), after + 1, lineEnd}), kept.source);
  return Outcome::Kept;
}

// The label a kept jump goes to, or nullptr when the label table changed.
const Label* KeptLabel(const ScriptState& script, const KeptStatement& kept) {
  const size_t index = static_cast<size_t>(kept.labelIndex);
  if (index >= script.labels.size() || script.labels[index].name != kept.labelName) return nullptr;
  return &script.labels[index];
}

// The kept statement's bytes are unchanged, and what it read besides them still
// holds: its aliases, its label.
bool KeptStatementHolds(const Interpreter& in, const KeptStatement& kept) {
  using Kind = KeptStatement::Kind;
  if (!SourceStillMatches(in.script, in.script.position, kept.source)) return false;
  if (kept.kind == Kind::Inc || kept.kind == Kind::Dec) return true;
  if (kept.kind == Kind::Goto || kept.kind == Kind::Gosub) {
    // A full stack is reported by the command itself.
    return KeptLabel(in.script, kept) && (kept.kind == Kind::Goto || in.script.callDepth < kCallStackSize);
  }
  for (const auto& subscript : kept.subscripts) {
    if (!AliasesHold(in, *subscript)) return false;
  }
  if (!AliasesHold(in, *kept.value)) return false;
  return !(kept.kind == Kind::If || kept.kind == Kind::NotIf) || AliasesHold(in, *kept.right);
}

}  // namespace

bool RunKeptStatement(Interpreter& in, const DecodeEntry& entry) {
  const KeptStatement* kept = entry.statement.get();
  if (!kept || in.shell.restartRequested || !KeptStatementHolds(in, *kept)) return false;
  VariableState& vars = in.vars;
  switch (kept->kind) {
    case KeptStatement::Kind::Assign: {
      const int32_t value = RunProgram(in, *kept->value);
      in.script.position = kept->end;
      vars.numbers[static_cast<size_t>(kept->target)] = value;
      ApplyIntLimits(in);
      return true;
    }
    case KeptStatement::Kind::AssignElement: {
      std::vector<int32_t>& subscripts = in.script.decodeCache->subscripts;
      subscripts.clear();
      for (const auto& subscript : kept->subscripts) subscripts.push_back(RunProgram(in, *subscript));
      in.script.position = kept->subscriptsEnd;
      CheckArrayReference(in, kept->target, subscripts, 1);
      const int32_t value = RunProgram(in, *kept->value);
      in.script.position = kept->end;
      SetArrayElement(in, kept->target, subscripts, value);  // arrays are not limited
      return true;
    }
    case KeptStatement::Kind::Add:
    case KeptStatement::Kind::Sub: {
      const int32_t value = RunProgram(in, *kept->value);
      in.script.position = kept->end;
      int32_t& variable = vars.numbers[static_cast<size_t>(kept->target)];
      variable = kept->kind == KeptStatement::Kind::Add ? Wrap(int64_t{variable} + value)
                                                        : Wrap(int64_t{variable} - value);
      ApplyIntLimits(in);
      return true;
    }
    case KeptStatement::Kind::Inc:
    case KeptStatement::Kind::Dec: {
      in.script.position = kept->end;
      int32_t& variable = vars.numbers[static_cast<size_t>(kept->target)];
      variable = Wrap(int64_t{variable} + (kept->kind == KeptStatement::Kind::Inc ? 1 : -1));
      ApplyIntLimits(in);
      return true;
    }
    case KeptStatement::Kind::Goto:
    case KeptStatement::Kind::Gosub: {
      ScriptState& script = in.script;
      if (kept->kind == KeptStatement::Kind::Gosub) script.callStack[script.callDepth++] = kept->end;
      script.position = KeptLabel(script, *kept)->position;
      in.persist.labelLog.Add(kept->logKey);
      return true;
    }
    case KeptStatement::Kind::Label: return false;
    case KeptStatement::Kind::If:
    case KeptStatement::Kind::NotIf: {
      const int32_t left = RunProgram(in, *kept->value);
      const int32_t right = RunProgram(in, *kept->right);
      const int order = (left > right) - (left < right);
      const int holds = (kept->holdsFor >> (order + 1)) & 1;
      const int fails = kept->kind == KeptStatement::Kind::If ? 0 : 1;
      in.script.position = holds == fails ? kept->lineEnd : kept->end;
      return true;
    }
  }
  return false;
}

namespace {

// The handlers of the commands whose whole statements can be kept, as the
// interpreter's command table has them.
struct KeepableCommands {
  explicit KeepableCommands(const Interpreter& in)
      : mov(FindCommand(in, "mov")),
        add(FindCommand(in, "add")),
        sub(FindCommand(in, "sub")),
        inc(FindCommand(in, "inc")),
        dec(FindCommand(in, "dec")),
        condition(FindCommand(in, "if")),
        notCondition(FindCommand(in, "notif")),
        jump(FindCommand(in, "goto")),
        call(FindCommand(in, "gosub")) {}
  CommandHandler mov, add, sub, inc, dec, condition, notCondition, jump, call;
};

}  // namespace

void KeepStatement(Interpreter& in, DecodeCache& cache, int32_t start) {
  DecodeEntry* command = cache.CommandAt(start);
  if (!command || command->statement || !MayKeepStatement(in.script, command->statementRuns)) return;
  if (++command->statementRuns < in.script.runsBeforeKeepingStatements) return;
  const KeepableCommands c(in);
  KeptStatement kept;
  Outcome outcome = Outcome::Never;
  const CommandHandler handler = command->handler;
  if (handler == c.mov && ByteAt(in.script, SkipBlankBytes(in.script, command->end)) == '?') {
    kept.kind = KeptStatement::Kind::AssignElement;
    outcome = KeepElementAssignment(in, cache, *command, kept);
  } else if (handler == c.mov || handler == c.add || handler == c.sub) {
    kept.kind = handler == c.mov   ? KeptStatement::Kind::Assign
                : handler == c.add ? KeptStatement::Kind::Add
                                   : KeptStatement::Kind::Sub;
    outcome = KeepAssignment(in, cache, *command, kept);
  } else if (handler == c.jump || handler == c.call) {
    kept.kind = handler == c.jump ? KeptStatement::Kind::Goto : KeptStatement::Kind::Gosub;
    outcome = KeepJump(in, *command, kept);
  } else if (handler == c.inc || handler == c.dec) {
    kept.kind = handler == c.inc ? KeptStatement::Kind::Inc : KeptStatement::Kind::Dec;
    outcome = KeepStep(in, *command, kept);
  } else if (handler == c.condition || handler == c.notCondition) {
    kept.kind = handler == c.condition ? KeptStatement::Kind::If : KeptStatement::Kind::NotIf;
    outcome = KeepCondition(in, cache, *command, kept);
  }
  if (outcome == Outcome::Kept) {
    command->statement = std::make_unique<KeptStatement>(std::move(kept));
  } else if (outcome == Outcome::Never) {
    command->statementRuns = UINT8_MAX;
  }
}

void PassLabelLine(Interpreter& in) {
  DecodeCache* cache = UsableDecodeCache(in.script);
  const int32_t start = in.script.position;
  const DecodeEntry* entry = cache ? cache->Find(in.script, start, DecodeKind::Label) : nullptr;
  if (entry) {
    in.script.position = entry->end;
    in.persist.labelLog.Add(entry->statement->logKey);
    return;
  }
  std::string label;
  ReadLabelArgument(in, label);
  AddToLabelLog(in, label);
  if (cache && cache->Admit(start, DecodeKind::Label)) {
    cache->StoreLabel(in.script, start, in.script.position, LogName(label));
  }
}

}  // namespace qandor
