/*
 * Evaluates the integer arguments and the if conditions of a script, reading from
 * `script.position` and leaving it after what was read. An argument is split into tokens whose
 * variables are already resolved to values, put into postfix order, and then joined on a small
 * stack. EvaluateExpression and NumericCondition put the decode cache in front of that path: a
 * usable entry runs its recorded program, and other readings take the text, with a recording when
 * the cache admits the position. Errors leave through ReportError, which throws, so a returned
 * value is a finished result.
 */
#include "script/Expressions.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/Interpreter.h"
#include "script/DecodeCache.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "script/LogNames.h"
#include "script/Readers.h"
#include "script/ScriptText.h"

namespace qandor {

namespace {

// Negate is kept apart from Operator because it comes before its operand and has to wait for it in
// ToPostfix.
enum class TokenKind { Number, Operator, Open, Close, Negate };

struct Token {
  TokenKind kind;
  int32_t value = 0;
  char op = 0;  // '+', '-', '*', '/', '%' (mod); 'n' = negation in postfix order
};

[[noreturn]] void ExpressionError(Interpreter& in) { ReportError(in, "エラー", "式が間違っています"); }

// The byte after "mod" must be a blank or a line end, so `7 mod 3` has the operator and `7 mod3`
// does not. Upper and lower case both count.
bool IsModOperator(const ScriptState& script) {
  int32_t p = script.position;
  uint8_t c = ByteAt(script, p + 3);
  return LowerAscii(ByteAt(script, p)) == 'm' && LowerAscii(ByteAt(script, p + 1)) == 'o' &&
         LowerAscii(ByteAt(script, p + 2)) == 'd' && (IsBlank(c) || c == '\n');
}

// Step 1: the tokens of one numeric argument, up to the first byte that
// cannot continue it.
std::vector<Token> ReadExpressionTokens(Interpreter& in) {
  ScriptState& script = in.script;
  std::vector<Token> tokens;
  tokens.reserve(16);
  int depth = 0;
  // True when the last token completed an operand. It tells a subtraction from a sign, and an
  // argument that may end here from one that still needs a value.
  bool operandRead = false;
  for (;;) {
    uint8_t c = static_cast<uint8_t>(SkipBlanks(in));
    if (c == 0) break;
    if (c == '(') {
      tokens.push_back({TokenKind::Open});
      ++depth;
      operandRead = false;
      ++script.position;
    } else if (c == ')') {
      // The depth may go below zero here. The check after the loop sees only the total, so `1)(2`
      // passes it and is refused by ToPostfix at the first `)`.
      tokens.push_back({TokenKind::Close});
      --depth;
      operandRead = true;
      ++script.position;
    } else if (c == '*' || c == '+' || c == '/' || (c == '-' && operandRead)) {
      if (!operandRead) ExpressionError(in);
      tokens.push_back({TokenKind::Operator, 0, static_cast<char>(c)});
      operandRead = false;
      ++script.position;
    } else if (c == '-') {
      uint8_t next = ByteAt(script, script.position + 1);
      if (next >= '0' && next <= '9') {
        // A negative literal is read whole, so that -2147483648 is accepted.
        tokens.push_back({TokenKind::Number, ReadNumberTerm(in)});
        operandRead = true;
      } else {
        // operandRead stays false, so signs can pile up: `--%1` gives two Negate tokens. A minus
        // with a blank before its digits also comes here.
        tokens.push_back({TokenKind::Negate});
        ++script.position;
      }
    } else if ((c == 'm' || c == 'M') && IsModOperator(script)) {
      if (!operandRead) ExpressionError(in);
      tokens.push_back({TokenKind::Operator, 0, '%'});
      operandRead = false;
      // Steps over the three letters and the blank or line end after them, so an argument can go
      // on to the next line after `mod`.
      script.position += 4;
    } else if (operandRead) {
      // A byte that cannot follow an operand, such as a comma or `=`, ends the argument and stays
      // unread for the caller.
      break;
    } else {
      tokens.push_back({TokenKind::Number, ReadNumberTerm(in)});
      operandRead = true;
    }
  }
  if (depth != 0) ReportError(in, "エラー", "式のカッコの対応が間違っています");
  return tokens;
}

// Step 2: postfix order. Each parenthesis level keeps its pending
// multiplicative (M) and additive (A) operator and the negations that wait
// for its next operand; a finished group counts as one operand of the level
// around it.
std::vector<Token> ToPostfix(Interpreter& in, const std::vector<Token>& tokens) {
  struct Level {
    char multiplicative = 0;
    char additive = 0;
    int negations = 0;
  };
  std::vector<Level> levels(1);
  std::vector<Token> out;
  out.reserve(tokens.size());
  // Negations go out before the multiplicative operator, so a sign binds tighter: `2*-%1` becomes
  // 2, %1, n, *.
  auto operandDone = [&out](Level& level) {
    for (; level.negations > 0; --level.negations) out.push_back({TokenKind::Operator, 0, 'n'});
    if (level.multiplicative) out.push_back({TokenKind::Operator, 0, level.multiplicative});
  };
  for (const Token& token : tokens) {
    Level& level = levels.back();
    switch (token.kind) {
      case TokenKind::Number:
        out.push_back(token);
        operandDone(level);
        break;
      case TokenKind::Negate: ++level.negations; break;
      case TokenKind::Open: levels.emplace_back(); break;
      case TokenKind::Close:
        if (levels.size() == 1) ExpressionError(in);
        // The group's own sum is finished before its level is dropped; only then may the outer
        // level's operator follow. `2*(3+4)` becomes 2 3 4 + *.
        if (level.additive) out.push_back({TokenKind::Operator, 0, level.additive});
        levels.pop_back();
        operandDone(levels.back());
        break;
      case TokenKind::Operator:
        if (token.op == '+' || token.op == '-') {
          // The earlier sum is emitted before the new operator replaces it, which keeps equal
          // ranks left to right: `1-2+3` becomes 1 2 - 3 +.
          if (level.additive) out.push_back({TokenKind::Operator, 0, level.additive});
          level.additive = token.op;
          // operandDone emits the multiplicative operator without clearing it. Left in place, it
          // would be emitted again after the 4 in `2*3+4`.
          level.multiplicative = 0;
        } else {
          level.multiplicative = token.op;
        }
        break;
    }
  }
  if (levels.size() != 1 || levels.back().negations > 0) ExpressionError(in);
  if (levels.back().additive) out.push_back({TokenKind::Operator, 0, levels.back().additive});
  return out;
}

// 32-bit integer arithmetic: + - * wrap around; division truncates toward
// zero; the remainder has the sign of the left operand.
int32_t Apply(Interpreter& in, char op, int32_t left, int32_t right) {
  switch (op) {
    case '+': return Wrap(int64_t{left} + right);
    case '-': return Wrap(int64_t{left} - right);
    case '*': return Wrap(int64_t{left} * right);
    default: break;
  }
  if (right == 0) ReportError(in, "０除算エラー", "０で除算しました。");
  if (op == '/') {
    // The quotient would be 2147483648, one more than int32_t holds, and the C++ division would be
    // undefined.
    if (left == INT32_MIN && right == -1) {
      ReportError(in, "エラー", "除算の結果が数値の範囲を超えました。");
    }
    return left / right;
  }
  // The 64-bit left operand makes INT32_MIN mod -1 come out as 0 instead of being undefined. -7
  // mod 3 gives -1.
  return static_cast<int32_t>(int64_t{left} % right);
}

// Step 3: the operands in reading order and the postfix skeleton that joins
// them ('.' = the next operand), then JoinOperands. A recording gets the
// skeleton, so that a later run joins values read in the same order.
int32_t ReadExpression(Interpreter& in) {
  const std::vector<Token> postfix = ToPostfix(in, ReadExpressionTokens(in));
  std::string skeleton;
  std::vector<int32_t> operands;
  for (const Token& token : postfix) {
    if (token.kind == TokenKind::Number) {
      skeleton += '.';
      operands.push_back(token.value);
    } else {
      skeleton += token.op;
    }
  }
  if (DecodeRecording* recording = ActiveRecording(in.script)) {
    DecodeOp op;
    op.kind = DecodeOp::Kind::Combine;
    // The offset of this skeleton in the recording's shared text, so it must be taken before the
    // skeleton is appended below.
    op.value = static_cast<int32_t>(recording->skeleton.size());
    op.count = static_cast<int32_t>(skeleton.size());
    op.operands = static_cast<int32_t>(operands.size());
    op.position = in.script.position;
    recording->skeleton += skeleton;
    recording->ops.push_back(op);
  }
  std::vector<int32_t> work;
  return JoinOperands(in, skeleton, operands.data(), work);
}

// The bytes after a numeric argument its reading may look at ("mod" and the
// blank after it).
constexpr int kExpressionLookahead = 4;

[[noreturn]] void ConditionError(Interpreter& in) { ReportError(in, "エラー", "if条件式が間違っています。"); }

// The decode cache keeps these values as uint8_t, and they are cast back when a recorded
// comparison is judged.
enum class Comparison { Equal, NotEqual, Greater, GreaterEqual, Less, LessEqual };

Comparison ReadComparison(Interpreter& in) {
  ScriptState& script = in.script;
  uint8_t c = static_cast<uint8_t>(SkipBlanks(in));
  // Valid only after SkipBlanks, which has moved the position to the operator's first byte.
  uint8_t next = ByteAt(script, script.position + 1);
  auto take = [&script](int bytes, Comparison result) {
    script.position += bytes;
    return result;
  };
  switch (c) {
    case '=': return take(next == '=' ? 2 : 1, Comparison::Equal);
    case '!':
      if (next != '=') ConditionError(in);
      return take(2, Comparison::NotEqual);
    case '<':
      // The two-byte forms are tried first; otherwise `<>` and `<=` would be taken as `<` and
      // leave a stray byte before the right operand.
      if (next == '>') return take(2, Comparison::NotEqual);
      if (next == '=') return take(2, Comparison::LessEqual);
      return take(1, Comparison::Less);
    case '>':
      if (next == '=') return take(2, Comparison::GreaterEqual);
      return take(1, Comparison::Greater);
    default: ConditionError(in);
  }
}

// -1, 0 or 1 for numbers and for strings compared as unsigned bytes.
int Compare(int32_t left, int32_t right) { return (left > right) - (left < right); }
// The bytes are compared unsigned so that Shift-JIS lead bytes (0x81 and up) sort after ASCII even
// where char is signed.
int Compare(std::string_view left, std::string_view right) {
  size_t common = std::min(left.size(), right.size());
  for (size_t i = 0; i < common; ++i) {
    uint8_t a = static_cast<uint8_t>(left[i]), b = static_cast<uint8_t>(right[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // With equal common bytes the longer string is greater: "ab" against "abc" becomes Compare(0,
  // 1), which is -1.
  return Compare(static_cast<int32_t>(left.size() > right.size()),
                 static_cast<int32_t>(left.size() < right.size()));
}

int Holds(Comparison comparison, int order) {
  switch (comparison) {
    case Comparison::Equal: return order == 0;
    case Comparison::NotEqual: return order != 0;
    case Comparison::Greater: return order > 0;
    case Comparison::GreaterEqual: return order >= 0;
    case Comparison::Less: return order < 0;
    case Comparison::LessEqual: return order <= 0;
  }
  return 0;
}

// The caller has seen only the first letter, so the whole name is checked here; another word with
// that letter is a condition error. The keyword's first letter then selects the file log or the
// label log.
int LogCheck(Interpreter& in, int definePass, const char* keyword, const char* defineMessage) {
  std::string name;
  ReadName(in, name);
  if (name != keyword) ConditionError(in);
  if (definePass) ReportError(in, "エラー", defineMessage);
  std::string subject;
  if (keyword[0] == 'f') {
    ReadStringArgument(in, subject);
    return FileLogHolds(in, subject) ? 1 : 0;
  }
  ReadLabelArgument(in, subject);
  return LabelLogHolds(in, subject) ? 1 : 0;
}

// `left op right`. A comparison read before at this position runs its two
// recorded programs.
int NumericCondition(Interpreter& in) {
  DecodeCache* cache = UsableDecodeCache(in.script);
  const int32_t start = in.script.position;
  const DecodeEntry* entry = cache ? cache->Find(in.script, start, DecodeKind::Condition) : nullptr;
  if (entry && AliasesHold(in, *entry->program) && AliasesHold(in, *entry->right)) {
    const int32_t left = RunProgram(in, *entry->program);
    const int32_t right = RunProgram(in, *entry->right);
    in.script.position = entry->end;
    return Holds(static_cast<Comparison>(entry->comparison), Compare(left, right));
  }
  // Admit is asked only when there is no entry. An entry whose aliases changed goes on to be
  // recorded anew.
  if (!cache || (!entry && !cache->Admit(start, DecodeKind::Condition))) {
    const int32_t left = EvaluateExpression(in);
    const Comparison comparison = ReadComparison(in);
    const int32_t right = EvaluateExpression(in);
    return Holds(comparison, Compare(left, right));
  }
  RecordingScope scope(*cache);
  const int32_t left = EvaluateExpression(in);
  // Copied before Restart, so that the left operand's operations stay apart from the right's: the
  // entry holds one program for each side.
  const DecodeRecording leftRecording = scope.Recording();
  scope.Restart();
  const Comparison comparison = ReadComparison(in);
  const int32_t right = EvaluateExpression(in);
  cache->StoreCondition(in.script, start, in.script.position, kExpressionLookahead, leftRecording,
                        static_cast<uint8_t>(comparison), scope.Recording());
  return Holds(comparison, Compare(left, right));
}

}  // namespace

// KeepCondition calls this with -1, 0 and 1 against 0 to build its mask; `>=` holds for 0 and 1
// and so sets bits 1 and 2.
int NumericComparisonHolds(uint8_t comparison, int32_t left, int32_t right) {
  return Holds(static_cast<Comparison>(comparison), Compare(left, right));
}

int32_t CommaExpression(Interpreter& in) {
  ExpectComma(in);
  return EvaluateExpression(in);
}

// Takes binary operators only. 'n' belongs to JoinOperands; here it would be worked as a
// remainder.
int32_t ApplyOperator(Interpreter& in, char op, int32_t left, int32_t right, int32_t position) {
  switch (op) {
    case '+': return Wrap(int64_t{left} + right);
    case '-': return Wrap(int64_t{left} - right);
    case '*': return Wrap(int64_t{left} * right);
    default: break;
  }
  // Only division and remainder can fail, so the other operators leave the script position alone.
  in.script.position = position;
  return Apply(in, op, left, right);
}

// `operands` must hold one value for each '.' in the skeleton, as no length is checked. For
// `2*-%1` with %1 = 5 the skeleton is "..n*": the stack goes 2, 5, then 2, -5, then -10.
int32_t JoinOperands(Interpreter& in, std::string_view skeleton, const int32_t* operands,
                     std::vector<int32_t>& stack) {
  stack.clear();
  for (const char c : skeleton) {
    if (c == '.') {
      stack.push_back(*operands++);
    } else if (c == 'n') {
      if (stack.empty()) ExpressionError(in);
      // Negating INT32_MIN wraps back to INT32_MIN.
      stack.back() = Wrap(-int64_t{stack.back()});
    } else {
      // Reached with too few values by input such as `(1+)`, whose skeleton is ".+".
      if (stack.size() < 2) ExpressionError(in);
      // The right operand was pushed last; the order matters for '-', '/' and '%'.
      int32_t right = stack.back();
      stack.pop_back();
      stack.back() = Apply(in, c, stack.back(), right);
    }
  }
  // `()` leaves no value and `1(2)` leaves two; both are errors.
  if (stack.size() != 1) ExpressionError(in);
  return stack.back();
}

// A numeric argument read before at this position runs its recorded program;
// otherwise it is read, and the outermost reading is recorded for next time.
int32_t EvaluateExpression(Interpreter& in) {
  NestingGuard guard(in);
  // Inside an outer recording a nested argument is read directly, so that its operations join that
  // recording.
  if (ActiveRecording(in.script)) return ReadExpression(in);
  DecodeCache* cache = UsableDecodeCache(in.script);
  if (!cache) return ReadExpression(in);
  // The key is the position before any blanks are skipped. KeptStatements looks values and
  // subscripts up by the same position, right after the comma or `[`.
  const int32_t start = in.script.position;
  const DecodeEntry* entry = cache->Find(in.script, start, DecodeKind::Expression);
  if (entry && AliasesHold(in, *entry->program)) return RunNumericEntry(in, *entry);
  if (!entry && !cache->Admit(start, DecodeKind::Expression)) return ReadExpression(in);
  RecordingScope scope(*cache);
  const int32_t value = ReadExpression(in);
  // Reached only when the reading succeeded, since an error throws past it; a faulty argument is
  // never stored.
  cache->StoreExpression(in.script, start, in.script.position, kExpressionLookahead, scope.Recording());
  return value;
}

int EvaluateCondition(Interpreter& in, int definePass) {
  // The first byte selects the kind of term. KeepCondition refuses the same four starting bytes,
  // so the two lists must agree.
  uint8_t c = static_cast<uint8_t>(SkipBlanks(in));
  if (c == 'f') {
    return LogCheck(in, definePass, "fchk", "fchk条件式は、定義ブロックでは使えません。");
  }
  if (c == 'l') {
    return LogCheck(in, definePass, "lchk", "lchk条件式は、定義ブロックでは使えません。");
  }
  if (c == '"' || c == '$') {
    // Each side has its own scratch string, so that reading the right one cannot overwrite bytes
    // the left view may refer to.
    std::string leftScratch, rightScratch;
    const std::string_view left = ReadStringView(in, leftScratch);
    Comparison comparison = ReadComparison(in);
    const std::string_view right = ReadStringView(in, rightScratch);
    return Holds(comparison, Compare(left, right));
  }
  // The blanks are already skipped, so the condition is cached under its first byte, where
  // KeepCondition looks for it.
  return NumericCondition(in);
}

}  // namespace qandor
