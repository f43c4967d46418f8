/*
 * Keeps what was read at a script position and replays it while the text there is unchanged. A
 * position goes through Admit, which lets it in on the second reading, and one of the Store
 * methods then claims a slot and copies both the result and the source bytes. Find or Matches
 * later compares those bytes with the text. A numeric program is kept in up to three forms, built
 * from one another by ProgramFrom, and RunProgram takes the simplest that exists. Running looks
 * aliases up without checks, so AliasesStillHold must have passed first.
 */
#include "script/DecodeCache.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/Interpreter.h"
#include "script/Expressions.h"
#include "script/ScriptText.h"
#include "script/Variables.h"

namespace qandor {

namespace {

// Sources are kept in whole words of eight bytes, at least two: the bytes a
// reading depended on and those after them up to the word's end (which are
// then checked too), so that a check is a few word compares.
size_t PaddedSize(size_t size) { return std::max<size_t>(16, (size + 7) & ~size_t{7}); }

// Zero exactly when the eight bytes are equal, so several results can be ORed and tested once. The
// memcpy allows addresses that are not aligned for a 64-bit read.
uint64_t WordDifference(const char* a, const char* b) {
  uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x ^ y;
}

// `size` must come from PaddedSize: the first two words are read without a test, and the loop
// steps by whole words. A size of 24 compares the words at 0, 8 and 16.
bool SourceMatches(const ScriptState& script, int32_t start, const char* bytes, size_t size) {
  if (start >= 0 && static_cast<size_t>(start) + size <= script.text.size()) {
    const char* text = script.text.data() + start;
    uint64_t differ = WordDifference(text, bytes) | WordDifference(text + 8, bytes + 8);
    for (size_t i = 16; i < size; i += 8) differ |= WordDifference(text + i, bytes + i);
    return differ == 0;
  }
  // Near the end of the text: the bytes past it read as 0.
  if (start < 0 || static_cast<size_t>(start) > script.text.size()) return false;
  // The text ends inside the kept range here, so `inside` is less than `size`. With 100 bytes of
  // text, start 90 and size 16, ten bytes are compared and the last six must have been kept as 0.
  const size_t inside = script.text.size() - static_cast<size_t>(start);
  if (std::memcmp(script.text.data() + start, bytes, inside) != 0) return false;
  for (size_t i = inside; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The sum is formed in 64 bits, so padding that runs beyond the largest 32-bit position does not
// overflow.
void CopySource(const ScriptState& script, int32_t start, char* out, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    out[i] = static_cast<char>(ByteAt(script, int64_t{start} + static_cast<int64_t>(i)));
  }
}

// The direct form of a program that is one join of operands that cannot
// fail, or one such operand alone; false (and `direct` empty) for any other.
bool MakeDirect(DecodeProgram& program) {
  // Cleared first, since a program object is reused and each early return must leave no direct
  // form from its previous contents.
  program.direct.clear();
  const std::vector<DecodeOp>& ops = program.ops;
  if (ops.empty()) return false;
  // Only a Combine at the very end is accepted; one further forward, or an Array, ends in the
  // `return false` of the loop. For example literal 5, Variable, literal 3, Combine `..+` becomes
  // variable 5, literal 3, operator '+'.
  const bool joined = ops.back().kind == DecodeOp::Kind::Combine;
  const size_t operandOps = joined ? ops.size() - 1 : ops.size();
  DecodeOp join;
  if (joined) {
    join = ops.back();
  } else {
    join.operands = 1;
  }
  // RunDirect evaluates on a fixed array of this many values, and each operand pushes one at most,
  // so this test is what bounds that array.
  if (static_cast<size_t>(join.operands) > DecodeProgram::kMaxDirectOperands) return false;
  std::vector<DirectOp> operands;
  for (size_t i = 0; i < operandOps; ++i) {
    const DecodeOp& op = ops[i];
    // A Variable op takes its number from the op before it, so the pair is folded into one operand
    // and the second op is skipped.
    const bool variableNext = i + 1 < operandOps && ops[i + 1].kind == DecodeOp::Kind::Variable;
    if (op.kind == DecodeOp::Kind::Literal) {
      operands.push_back({variableNext ? DirectOp::Code::Variable : DirectOp::Code::Literal, 0, op.value});
    } else if (op.kind == DecodeOp::Kind::Alias) {
      operands.push_back({variableNext ? DirectOp::Code::AliasVariable : DirectOp::Code::Alias, 0, op.value});
    } else {
      return false;
    }
    if (variableNext) {
      ++i;
      // `op` is still the literal holding the number. One out of range stays in the general form,
      // which reports the error at the op's own position; the fast forms can then index the
      // variables unchecked. An alias index is not a variable number and is not tested here.
      if (operands.back().code == DirectOp::Code::Variable && (op.value < 0 || op.value >= kVariableCount)) {
        return false;
      }
    }
  }
  if (operands.size() != static_cast<size_t>(join.operands)) return false;
  const std::string_view skeleton =
      joined ? std::string_view(program.skeleton)
                   .substr(static_cast<size_t>(join.value), static_cast<size_t>(join.count))
             : std::string_view(".");
  // Puts the operands back where the skeleton has its dots, giving one postfix list. The equal
  // counts checked above keep `next` within `operands`.
  size_t next = 0;
  for (const char c : skeleton) {
    if (c == '.') {
      program.direct.push_back(operands[next++]);
    } else {
      program.direct.push_back({DirectOp::Code::Operator, c, 0});
    }
  }
  program.joinPosition = join.position;
  return true;
}

// Aliases are left out because a ChainStep has room only for a literal or a fixed variable number,
// not for a table lookup.
bool IsChainOperand(const DirectOp& op) {
  return op.code == DirectOp::Code::Literal || op.code == DirectOp::Code::Variable;
}

// The chain form of a direct program, when it has one (`chain` is left empty
// otherwise): the postfix order of a chain is an operand, then operand and
// operator pairs or negations.
void MakeChain(DecodeProgram& program) {
  // `%1*%2 mod 7` is %1 %2 * 7 % in postfix and becomes: load %1, '*' with %2, '%' with 7. The
  // order 1 2 3 * + has no chain, because operand 2 is followed by another operand instead of an
  // operator.
  program.chain.clear();
  const std::vector<DirectOp>& direct = program.direct;
  if (direct.empty() || !IsChainOperand(direct[0])) return;
  std::vector<ChainStep> chain;
  chain.push_back({0, direct[0].code == DirectOp::Code::Variable, direct[0].value});
  for (size_t i = 1; i < direct.size(); ++i) {
    const DirectOp& op = direct[i];
    if (op.code == DirectOp::Code::Operator && op.op == 'n') {
      chain.push_back({'n', false, 0});
    } else if (IsChainOperand(op) && i + 1 < direct.size() &&
               direct[i + 1].code == DirectOp::Code::Operator && direct[i + 1].op != 'n') {
      chain.push_back({direct[i + 1].op, op.code == DirectOp::Code::Variable, op.value});
      ++i;
    } else {
      return;
    }
  }
  // Assigned only once every step has fitted, so a program that stops fitting halfway leaves no
  // partial chain for RunProgram to pick up.
  program.chain = std::move(chain);
}

// Variable numbers index the table directly, relying on the range check in MakeDirect. A negation
// step carries value 0, so loading its unused operand does no harm.
int32_t RunChain(Interpreter& in, const DecodeProgram& program) {
  const int32_t* numbers = in.vars.numbers.data();
  const ChainStep* step = program.chain.data();
  const ChainStep* const last = step + program.chain.size();
  int32_t value = step->variable ? numbers[step->value] : step->value;
  for (++step; step != last; ++step) {
    const uint32_t operand = static_cast<uint32_t>(step->variable ? numbers[step->value] : step->value);
    // + - * and negation wrap around in 32 bits.
    switch (step->op) {
      // The arithmetic goes through unsigned because signed overflow is undefined in C++:
      // 2147483647 + 1 gives -2147483648.
      case '+': value = static_cast<int32_t>(static_cast<uint32_t>(value) + operand); break;
      case '-': value = static_cast<int32_t>(static_cast<uint32_t>(value) - operand); break;
      case '*': value = static_cast<int32_t>(static_cast<uint32_t>(value) * operand); break;
      case 'n': value = static_cast<int32_t>(0u - static_cast<uint32_t>(value)); break;
      default:
        value = ApplyOperator(in, step->op, value, static_cast<int32_t>(operand), program.joinPosition);
        break;
    }
  }
  return value;
}

// Two lookups: `alias` picks an entry of the program's own list, and that entry's index picks the
// row of the alias table. Neither is checked, so the table must still be as it was recorded.
int32_t AliasValue(const Interpreter& in, const DecodeProgram& program, int32_t alias) {
  return in.vars.numericAliases[static_cast<size_t>(program.aliases[static_cast<size_t>(alias)].index)].value;
}

// Evaluates the postfix list on a local stack, so unlike the general form it leaves the cache's
// shared buffers alone.
int32_t RunDirect(Interpreter& in, const DecodeProgram& program) {
  // The commonest argument: one literal or one variable.
  if (program.direct.size() == 1) {
    const DirectOp& op = program.direct[0];
    if (op.code == DirectOp::Code::Literal) return op.value;
    if (op.code == DirectOp::Code::Variable) return in.vars.numbers[static_cast<size_t>(op.value)];
  }
  int32_t stack[DecodeProgram::kMaxDirectOperands];
  size_t size = 0;
  for (const DirectOp& op : program.direct) {
    switch (op.code) {
      case DirectOp::Code::Literal: stack[size++] = op.value; break;
      case DirectOp::Code::Variable: stack[size++] = in.vars.numbers[static_cast<size_t>(op.value)]; break;
      case DirectOp::Code::Alias: stack[size++] = AliasValue(in, program, op.value); break;
      case DirectOp::Code::AliasVariable:
        // The number comes from an alias and had no range check in MakeDirect, so it goes through
        // NumericVariable instead of indexing the table directly.
        stack[size++] = NumericVariable(in, AliasValue(in, program, op.value));
        break;
      case DirectOp::Code::Operator:
        // + - * and negation wrap around in 32 bits.
        if (op.op == 'n') {
          stack[size - 1] = static_cast<int32_t>(0u - static_cast<uint32_t>(stack[size - 1]));
          break;
        }
        // After this, stack[size] is the right operand and stack[size - 1] the left one, which the
        // result replaces. For 7 2 - the stack goes from {7, 2} to {5}.
        --size;
        if (op.op == '+') {
          stack[size - 1] = static_cast<int32_t>(static_cast<uint32_t>(stack[size - 1]) +
                                                 static_cast<uint32_t>(stack[size]));
        } else if (op.op == '-') {
          stack[size - 1] = static_cast<int32_t>(static_cast<uint32_t>(stack[size - 1]) -
                                                 static_cast<uint32_t>(stack[size]));
        } else if (op.op == '*') {
          stack[size - 1] = static_cast<int32_t>(static_cast<uint32_t>(stack[size - 1]) *
                                                 static_cast<uint32_t>(stack[size]));
        } else {
          stack[size - 1] = ApplyOperator(in, op.op, stack[size - 1], stack[size], program.joinPosition);
        }
        break;
    }
  }
  return stack[0];
}

}  // namespace

// Makes 16384 slots at once. Slot yields a 14-bit number, so it is within the table for every key,
// and since the table is never resized, pointers to entries stay valid.
DecodeCache::DecodeCache() : slots_(size_t{1} << kSlotBits) {}

// PaddedSize never returns 0, so a length of 0 can stand for bytes too long for the slot, which
// are then in the program.
bool DecodeCache::Matches(const ScriptState& script, const DecodeEntry& entry) {
  return entry.sourceLength != 0
             ? SourceMatches(script, entry.start, entry.source, entry.sourceLength)
             : SourceMatches(script, entry.start, entry.program->source.data(), entry.program->source.size());
}

const DecodeEntry* DecodeCache::Find(const ScriptState& script, int32_t start, DecodeKind kind) const {
  const DecodeEntry* entry = Candidate(start, kind);
  return entry && Matches(script, *entry) ? entry : nullptr;
}

// The first call for a position notes it and returns false, the next returns true. If another
// position sharing the slot is read in between, the count starts over. An entry already kept in
// the slot is not disturbed by this.
bool DecodeCache::Admit(int32_t start, DecodeKind kind) {
  DecodeEntry& entry = slots_[Slot(start, kind)];
  if (entry.seen == start) return true;
  entry.seen = start;
  return false;
}

// The programs are deliberately left in the slot so that ProgramFrom can reuse their buffers. The
// source bytes are not set either; each caller must fill them before the entry can be matched.
DecodeEntry& DecodeCache::Claim(int32_t start, DecodeKind kind, int32_t end) {
  DecodeEntry& entry = slots_[Slot(start, kind)];
  entry.start = start;
  entry.seen = -1;
  entry.kind = kind;
  entry.end = end;
  entry.statementRuns = 0;
  entry.statement.reset();
  return entry;
}

// The byte at `end` is included so that a longer name with the same beginning does not match. A
// 23-byte name needs 24 bytes and fits; a 24-byte name pads to 32 and is refused before Claim, so
// the slot's earlier entry survives.
DecodeEntry* DecodeCache::ClaimInline(const ScriptState& script, int32_t start, DecodeKind kind,
                                      int32_t end) {
  const size_t size = PaddedSize(static_cast<size_t>(end - start) + 1);
  if (size > DecodeEntry::kInlineSource) return nullptr;
  DecodeEntry& entry = Claim(start, kind, end);
  entry.sourceLength = static_cast<uint8_t>(size);
  CopySource(script, start, entry.source, size);
  return &entry;
}

void DecodeCache::StoreCommand(const ScriptState& script, int32_t start, int32_t end,
                               CommandHandler handler) {
  if (DecodeEntry* entry = ClaimInline(script, start, DecodeKind::Command, end)) entry->handler = handler;
}

// The statement serves here only to carry the log key. It is made after the claim, which resets
// that field.
void DecodeCache::StoreLabel(const ScriptState& script, int32_t start, int32_t end, std::string logKey) {
  DecodeEntry* entry = ClaimInline(script, start, DecodeKind::Label, end);
  if (!entry) return;
  entry->statement = std::make_unique<KeptStatement>();
  entry->statement->kind = KeptStatement::Kind::Label;
  entry->statement->logKey = std::move(logKey);
}

// The source bytes are not compared here. The entry belongs to this object's own table, so casting
// away const is sound, but the next claim of the slot overwrites it.
DecodeEntry* DecodeCache::CommandAt(int32_t start) {
  return const_cast<DecodeEntry*>(Candidate(start, DecodeKind::Command));
}

namespace {

// Keeps the source of [start, end + lookahead) in the slot or in `program`.
void KeepSource(const ScriptState& script, int32_t start, int32_t end, int lookahead, DecodeEntry& entry,
                DecodeProgram& program) {
  // The bytes live in one place only, and `sourceLength` tells Matches which. Twenty bytes with a
  // lookahead of 3 pad to 24 and stay in the slot; with a lookahead of 5 they pad to 32 and go to
  // the program.
  const size_t size = PaddedSize(static_cast<size_t>(end - start + lookahead));
  if (size <= DecodeEntry::kInlineSource) {
    entry.sourceLength = static_cast<uint8_t>(size);
    CopySource(script, start, entry.source, size);
    program.source.clear();
  } else {
    entry.sourceLength = 0;
    program.source.resize(size);
    CopySource(script, start, program.source.data(), size);
  }
}

// A program replaced keeps its buffers, unless a kept statement still
// shares it.
DecodeProgram& ProgramFrom(std::shared_ptr<DecodeProgram>& slot, const DecodeRecording& recording) {
  if (!slot || slot.use_count() > 1) slot = std::make_shared<DecodeProgram>();
  DecodeProgram& program = *slot;
  // A join of a single operand ("." alone, as a subscript `[%n]` is) changes
  // nothing and cannot fail: it is left out.
  program.ops.clear();
  for (const DecodeOp& op : recording.ops) {
    // Both counts matter: a lone negated operand has the skeleton `.n`, so its `count` is 2 and
    // the join is kept.
    if (op.kind == DecodeOp::Kind::Combine && op.operands == 1 && op.count == 1) continue;
    program.ops.push_back(op);
  }
  // Copied whole, even when a join was left out, because the remaining Combine ops refer to it by
  // offset.
  program.skeleton.assign(recording.skeleton);
  program.aliases.assign(recording.aliases.begin(), recording.aliases.end());
  // RunProgram tests the chain first, so a chain left from the program's previous use must be
  // cleared when there is no direct form.
  if (MakeDirect(program)) {
    MakeChain(program);
  } else {
    program.chain.clear();
  }
  return program;
}

}  // namespace

void DecodeCache::StoreExpression(const ScriptState& script, int32_t start, int32_t end, int lookahead,
                                  const DecodeRecording& recording) {
  DecodeEntry& entry = Claim(start, DecodeKind::Expression, end);
  KeepSource(script, start, end, lookahead, entry, ProgramFrom(entry.program, recording));
}

// The source spans both arguments and the operator and is kept with the left program or in the
// slot, so one match covers the whole comparison.
void DecodeCache::StoreCondition(const ScriptState& script, int32_t start, int32_t end, int lookahead,
                                 const DecodeRecording& left, uint8_t comparison,
                                 const DecodeRecording& right) {
  DecodeEntry& entry = Claim(start, DecodeKind::Condition, end);
  entry.comparison = comparison;
  ProgramFrom(entry.right, right);
  KeepSource(script, start, end, lookahead, entry, ProgramFrom(entry.program, left));
}

// The state owns the cache and the returned pointer merely borrows it. A cache already there is
// replaced, with all its entries.
DecodeCache* MakeDecodeCache(ScriptState& script) {
  script.decodeCache = std::make_shared<DecodeCache>();
  return script.decodeCache.get();
}

// Open one for the outermost reading only: a second scope inside it would empty the shared
// buffers, and its end would switch the outer recording off.
RecordingScope::RecordingScope(DecodeCache& cache) : cache_(cache) {
  cache_.scratch.ops.clear();
  cache_.scratch.skeleton.clear();
  cache_.scratch.aliases.clear();
  cache_.recording = &cache_.scratch;
}
// Also runs when a reading is left by an exception, so later readings do not add to an abandoned
// recording.
RecordingScope::~RecordingScope() { cache_.recording = nullptr; }

// Recording() refers to these same buffers, so the first argument's program must be copied out
// before this call. Recording stays switched on.
void RecordingScope::Restart() {
  cache_.scratch.ops.clear();
  cache_.scratch.skeleton.clear();
  cache_.scratch.aliases.clear();
}

// `source` must be as KeepSourceBytes left it, since the comparison reads at least sixteen bytes
// of it.
bool SourceStillMatches(const ScriptState& script, int32_t start, const std::string& source) {
  return SourceMatches(script, start, source.data(), source.size());
}

// Nothing after `end` is promised: 17 bytes pad to 24, but 16 stay 16. A caller that depends on
// the byte at `end` must count it into the range.
void KeepSourceBytes(const ScriptState& script, int32_t start, int32_t end, std::string& source) {
  source.resize(PaddedSize(static_cast<size_t>(end - start)));
  CopySource(script, start, source.data(), source.size());
}

// The size is tested first because the table may have become shorter. The name is compared as well
// as the value, since another alias with an equal value could now hold the same index.
bool AliasesStillHold(const Interpreter& in, const DecodeProgram& program) {
  const std::vector<NumericAlias>& table = in.vars.numericAliases;
  for (const DecodeAlias& alias : program.aliases) {
    if (static_cast<size_t>(alias.index) >= table.size()) return false;
    const NumericAlias& entry = table[static_cast<size_t>(alias.index)];
    if (entry.value != alias.value || entry.name != alias.name) return false;
  }
  return true;
}

// The position is set after the run, because the program may move it to where an error would be
// reported.
int32_t RunNumericEntry(Interpreter& in, const DecodeEntry& entry) {
  const int32_t value = RunProgram(in, *entry.program);
  in.script.position = entry.end;
  return value;
}

// The chain and direct forms need no cache, but the general one does, and it uses the cache's
// single value stack. It must therefore not be entered again while an operation of it is running.
int32_t RunProgram(Interpreter& in, const DecodeProgram& program) {
  if (!program.chain.empty()) return RunChain(in, program);
  if (!program.direct.empty()) return RunDirect(in, program);
  DecodeCache& cache = *in.script.decodeCache;
  std::vector<int32_t>& values = cache.values;
  values.clear();
  for (const DecodeOp& op : program.ops) {
    switch (op.kind) {
      case DecodeOp::Kind::Literal: values.push_back(op.value); break;
      case DecodeOp::Kind::Alias:
        values.push_back(
            in.vars.numericAliases[static_cast<size_t>(program.aliases[static_cast<size_t>(op.value)].index)]
                .value);
        break;
      case DecodeOp::Kind::Variable: {
        // The position moves only for a number out of range, so that NumericVariable reports the
        // error where the readers would have.
        const int32_t n = values.back();
        if (n < 0 || n >= kVariableCount) in.script.position = op.position;
        values.back() = NumericVariable(in, n);
        break;
      }
      case DecodeOp::Kind::Array: {
        // The array number lies just below its subscripts. For array 3 with subscripts 1 and 2 the
        // stack ends in 3, 1, 2; `first` points at the 1, and the element replaces the 3.
        const size_t first = values.size() - static_cast<size_t>(op.value);
        in.script.position = op.position;
        const int32_t value =
            ArrayElementAt(in, values[first - 1],
                           std::span<const int32_t>(values.data() + first, static_cast<size_t>(op.value)));
        values.resize(first);
        values.back() = value;
        break;
      }
      case DecodeOp::Kind::Combine: {
        // `operands` is how many values are taken off and `count` the length of the skeleton:
        // `..+` has 2 and 3. The result is pushed, as nothing of the join remains below it to
        // overwrite.
        const size_t first = values.size() - static_cast<size_t>(op.operands);
        in.script.position = op.position;
        const int32_t value =
            JoinOperands(in,
                         std::string_view(program.skeleton)
                             .substr(static_cast<size_t>(op.value), static_cast<size_t>(op.count)),
                         values.data() + first, cache.work);
        values.resize(first);
        values.push_back(value);
        break;
      }
    }
  }
  return values.back();
}

}  // namespace qandor
