// What the readers found at a script position, kept so that a statement run
// again is not read again: the command a name stands for, and numeric
// arguments as small programs of the values they read and the arithmetic
// that joins them.
//
// The first reading at a position is the readers' own (so every syntax
// error is reported exactly as always) and records the program as it goes;
// only a reading that ended without error is kept. An entry is used only
// while the script bytes it was read from (and the few after it that the
// readers looked at) are unchanged and every alias it used is still the same
// entry of the alias table with the same value; otherwise the position is read anew. With the
// debug window open nothing is kept or used, since the readers trace what
// they read. Errors that depend on values (a variable number out of range,
// an array subscript, a division by zero) are reported at the script
// position the readers would have reached, so messages and contexts do not
// change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptState.h"
#include "script/Dispatch.h"

namespace qandor {

struct Interpreter;

struct DecodeOp {
  enum class Kind : uint8_t {
    Literal,   // pushes `value`
    Alias,     // pushes numeric alias `value` (an index of DecodeEntry::aliases)
    Variable,  // pops n, pushes %n
    Array,     // pops `value` subscripts and the array number, pushes the element
    Combine,   // pops `count` operands, pushes them joined by a postfix skeleton
  };
  Kind kind = Kind::Literal;
  int32_t value = 0;
  // Combine: the skeleton is DecodeEntry::skeleton[value, value + count):
  // '.' takes the next operand, other bytes are operators ('n' negates).
  int32_t count = 0;
  int32_t operands = 0;  // Combine: the operands it joins
  int32_t position = 0;  // where the readers would report an error
};

struct DecodeAlias {
  int32_t index = 0;  // in the numeric alias table
  std::string name;
  // The value read: a program whose `%alias` was in range when recorded runs
  // it without a range check, so another value is read anew.
  int32_t value = 0;
};

// A command name, a numeric argument, or the numeric comparison of a
// condition (two arguments and the operator between them).
enum class DecodeKind : uint8_t { Command, Expression, Condition, Label };

// A numeric argument whose operands cannot fail (literals, aliases and
// variables of a fixed number) runs in plain postfix order instead: the
// order of reading and joining makes no difference to it.
struct DirectOp {
  enum class Code : uint8_t { Literal, Variable, Alias, AliasVariable, Operator };
  Code code = Code::Literal;
  char op = 0;        // Operator: '+', '-', '*', '/', '%', 'n'
  int32_t value = 0;  // Literal: the value; Variable: its number; Alias*: an aliases index
};

// A direct argument that applies its operators left to right, each to the
// value so far and one literal or variable (`%1*%2 mod 7`, `%3`, `10`): the
// first step loads its operand, each later one applies `op` ('n' negates and
// takes no operand).
struct ChainStep {
  char op = 0;
  bool variable = false;  // the operand is %value, not value
  int32_t value = 0;
};

// The program of a numeric argument and the bytes it was read from.
struct DecodeProgram {
  static constexpr size_t kMaxDirectOperands = 32;
  std::string source;  // whole words of eight bytes (DecodeCache.cpp)
  std::vector<DecodeOp> ops;
  std::string skeleton;
  std::vector<DecodeAlias> aliases;
  std::vector<DirectOp> direct;  // empty: run `ops`
  std::vector<ChainStep> chain;  // empty: run `direct`
  int32_t joinPosition = 0;      // where an operator of `direct` reports errors
};

// A whole statement kept beside its command name: `mov`, `add`, `sub`, `inc`
// and `dec` of a numeric variable of a fixed number, `mov` of an element of
// an array of a fixed number, `if`/`notif` with one
// numeric comparison, `goto`/`gosub` to a `*label` written out; or a label
// line passed over (a Label entry).
// Its source covers every byte from the command name to the end of what
// the statement read (for a condition, through the end of its line), so it
// runs without reading the text while those bytes are unchanged.
struct KeptStatement {
  enum class Kind : uint8_t { Assign, AssignElement, Add, Sub, Inc, Dec, If, NotIf, Goto, Gosub, Label };
  Kind kind = Kind::Assign;
  // If, NotIf: bit k is whether the comparison holds when the left side
  // compares k - 1 (less, equal, greater) with the right side.
  uint8_t holdsFor = 0;
  int32_t target = 0;   // Assign .. Dec: the variable number (0..4095), or the array's
  int32_t end = 0;      // the script position after the statement
  int32_t lineEnd = 0;  // If, NotIf: the position after the line, when the condition fails
  std::string source;   // whole words of eight bytes
  // The programs are those of the argument entries, shared with them.
  std::shared_ptr<const DecodeProgram> value;  // Assign, Add, Sub: the argument; If, NotIf: the left side
  std::shared_ptr<const DecodeProgram> right;  // If, NotIf: the right side
  // AssignElement: the subscripts, and where their checks report errors.
  std::vector<std::shared_ptr<const DecodeProgram>> subscripts;
  int32_t subscriptsEnd = 0;
  // Goto, Gosub: the label's index in the label table and its name there.
  int32_t labelIndex = 0;
  std::string labelName;
  // Goto, Gosub, Label: the label's name as the label log holds it.
  std::string logKey;
};

// One slot of the table: small, so that the table stays in the processor's
// caches; a numeric argument's program lives on the heap.
struct DecodeEntry {
  static constexpr size_t kInlineSource = 24;  // whole words of eight bytes
  int32_t start = -1;                          // -1: empty slot
  int32_t seen = -1;                           // the last position read once here and not kept
  int32_t end = 0;                             // the script position after the reading
  DecodeKind kind = DecodeKind::Command;
  // The bytes from `start` the reading depended on, when they fit here (a
  // numeric argument's are otherwise in its program; sourceLength is 0).
  uint8_t sourceLength = 0;
  char source[kInlineSource] = {};
  CommandHandler handler = nullptr;
  // Shared with the kept statements made from them.
  std::shared_ptr<DecodeProgram> program;  // a condition's left argument
  std::shared_ptr<DecodeProgram> right;    // a condition's right argument
  uint8_t comparison = 0;                  // a condition's operator
  // A command's whole statement, once it has been run as usual with its
  // arguments kept; `statementRuns` counts those runs while none is kept.
  uint8_t statementRuns = 0;  // UINT8_MAX: never kept
  std::unique_ptr<KeptStatement> statement;
};

// A program being recorded by the readers (see Readers.cpp, Expressions.cpp).
struct DecodeRecording {
  std::vector<DecodeOp> ops;
  std::string skeleton;
  std::vector<DecodeAlias> aliases;
};

class DecodeCache {
 public:
  DecodeCache();

  // The entry for `start` whose source bytes still match, or nullptr.
  const DecodeEntry* Find(const ScriptState& script, int32_t start, DecodeKind kind) const;
  // Find in two steps: the entry kept for `start` (its bytes not checked),
  // then whether its source bytes still match.
  const DecodeEntry* Candidate(int32_t start, DecodeKind kind) const {
    const DecodeEntry& entry = slots_[Slot(start, kind)];
    return entry.start == start && entry.kind == kind ? &entry : nullptr;
  }
  static bool Matches(const ScriptState& script, const DecodeEntry& entry);
  // Whether a reading at `start` that Find did not have is worth keeping: a
  // position is kept the second time it is read, so that statements run
  // once (most of a story) cost no recording.
  bool Admit(int32_t start, DecodeKind kind);
  // Keeps a command read at [start, end) with the byte at `end`; nothing for
  // a name too long for a slot.
  void StoreCommand(const ScriptState& script, int32_t start, int32_t end, CommandHandler handler);
  // Keeps a numeric argument read at [start, end) with `lookahead` bytes after
  // it and the recording's program.
  void StoreExpression(const ScriptState& script, int32_t start, int32_t end, int lookahead,
                       const DecodeRecording& recording);
  // Keeps a numeric comparison: the left argument's recording, the operator
  // and the right argument's recording.
  void StoreCondition(const ScriptState& script, int32_t start, int32_t end, int lookahead,
                      const DecodeRecording& left, uint8_t comparison, const DecodeRecording& right);
  // The command entry at `start`, to keep its whole statement in, or nullptr.
  DecodeEntry* CommandAt(int32_t start);
  // Keeps a label line read at [start, end) (with the byte at `end`) and the
  // name the label log keeps for it.
  void StoreLabel(const ScriptState& script, int32_t start, int32_t end, std::string logKey);

  // The recording in progress, or nullptr.
  DecodeRecording* recording = nullptr;
  // The buffers of recordings, kept between them.
  DecodeRecording scratch;
  // The value stacks of Run, kept between runs.
  std::vector<int32_t> values;
  std::vector<int32_t> work;
  // The subscripts of a kept element store.
  std::vector<int32_t> subscripts;

 private:
  // The slot of `start` for a new entry read at [start, end): whatever it
  // held before is dropped.
  DecodeEntry& Claim(int32_t start, DecodeKind kind, int32_t end);
  // The same with the source bytes (and the byte at `end`) kept in the slot;
  // nullptr, and nothing claimed, when they do not fit.
  DecodeEntry* ClaimInline(const ScriptState& script, int32_t start, DecodeKind kind, int32_t end);
  // Slots of the direct-mapped table: a position whose slot another position
  // took is simply read again.
  static constexpr size_t kSlotBits = 14;
  static size_t Slot(int32_t start, DecodeKind kind) {
    const uint32_t key = static_cast<uint32_t>(start) * 4u + static_cast<uint32_t>(kind);
    return (key * 2654435761u) >> (32 - kSlotBits);
  }
  std::vector<DecodeEntry> slots_;
};

DecodeCache* MakeDecodeCache(ScriptState& script);

// The interpreter's cache (made on first use), or nullptr while the debug
// window is open.
inline DecodeCache* UsableDecodeCache(ScriptState& script) {
  if (script.debugWindowOpen) return nullptr;
  return script.decodeCache ? script.decodeCache.get() : MakeDecodeCache(script);
}
// The recording in progress, or nullptr.
inline DecodeRecording* ActiveRecording(ScriptState& script) {
  DecodeCache* cache = script.decodeCache.get();
  return cache ? cache->recording : nullptr;
}

// Records into the cache's recording for the lifetime of the object: the
// outermost reading records, nested ones add to it. Done() says the reading
// ended without error; without it the recording is dropped.
class RecordingScope {
 public:
  explicit RecordingScope(DecodeCache& cache);
  ~RecordingScope();
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;
  const DecodeRecording& Recording() const { return cache_.scratch; }
  // Starts the recording anew (the next argument of a condition).
  void Restart();

 private:
  DecodeCache& cache_;
};

// Whether the script bytes from `start` are still `source` (whole words).
bool SourceStillMatches(const ScriptState& script, int32_t start, const std::string& source);
// Copies the bytes from `start` up to `end` into `source`, in whole words.
void KeepSourceBytes(const ScriptState& script, int32_t start, int32_t end, std::string& source);

// Every alias of the program is still the table entry it was when recorded,
// with the same value.
bool AliasesStillHold(const Interpreter& in, const DecodeProgram& program);
inline bool AliasesHold(const Interpreter& in, const DecodeProgram& program) {
  return program.aliases.empty() || AliasesStillHold(in, program);
}
// Runs a numeric argument's program and moves the script position to `end`;
// its one value. Errors are reported at the recorded positions.
int32_t RunNumericEntry(Interpreter& in, const DecodeEntry& entry);
// Runs a program; the script position is left where its last operation
// would report an error.
int32_t RunProgram(Interpreter& in, const DecodeProgram& program);

}  // namespace qandor
