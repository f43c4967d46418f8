// Variable and string commands: assignment, arithmetic, random numbers,
// conversions, string operations, arrays, limits and aliases. Strings are
// bytes: lengths and positions count bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandFamilies.h"
#include "commands/StringFunctions.h"
#include "core/Interpreter.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Random.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

// The longest text `add` builds in a string variable.
constexpr size_t kMaxStringVariableBytes = 16 * 1024 * 1024;

// The noreturn promise relies on ReportError not returning. Callers need no return after it.
[[noreturn]] void SyntaxError(Interpreter& in, const char* message) {
  ReportError(in, "構文エラー", message);
}

int32_t NumericTarget(Interpreter& in, const char* message) { return ReadNumericVariableNumber(in, message); }

int32_t StringTarget(Interpreter& in, const char* message) { return ReadStringVariableNumber(in, message); }

// ---- assignment ---------------------------------------------------------------

void Mov(Interpreter& in, int) {
  // The first character chooses the kind of target: '%' numeric, '$' string, '?' array element. It
  // is consumed before the number is read.
  const uint8_t c = static_cast<uint8_t>(SkipBlanks(in));
  if (c == '%') {
    ++in.script.position;
    // The target is read in its own statement because C++ does not fix the order in which
    // arguments are evaluated. In "mov %5,10" the 5 must be consumed before the comma and the 10.
    const int32_t n = ReadNumberTerm(in);
    SetNumericVariableLimited(in, n, CommaExpression(in));
  } else if (c == '$') {
    ++in.script.position;
    const int32_t n = ReadNumberTerm(in);
    // Declared outside the call because the returned view may point into it and must stay valid
    // until the text is stored.
    std::string scratch;
    SetStringVariable(in, n, CommaStringView(in, scratch));
  } else if (c == '?') {
    ++in.script.position;
    int32_t number = 0;
    std::vector<int32_t> subscripts;
    ReadArrayReference(in, number, subscripts, 1);
    SetArrayElement(in, number, subscripts, CommaExpression(in));  // arrays are not limited
  } else {
    SyntaxError(in, "movの第一引数は数字／文字変数／配列です。");
  }
}

// mov3 .. mov10: k values into n .. n+k-1, limited once. All values are read
// before anything is stored, so an error leaves the variables as they were.
template <int K>
void MovMany(Interpreter& in, int) {
  // Built once for each K, at the first use of that command.
  static const std::string message = Format("mov%dの第一引数は数字変数です。", K);
  const int32_t first = NumericTarget(in, message.c_str());
  int32_t values[K];
  for (int32_t& value : values) value = CommaExpression(in);
  // Checks the whole run, not just its start. For mov3 a start of 4094 would need %4096, and that
  // is the number the message names.
  if (first < 0 || first > kVariableCount - K) {
    ReportError(in, "エラー",
                Format("数字変数%%%dは範囲外です（0～4095）。", first < 0 ? first : first + K - 1));
  }
  // Stored without limits one by one; ApplyIntLimits then runs a single time over the finished
  // set.
  for (int i = 0; i < K; ++i) SetNumericVariable(in, first + i, values[i]);
  ApplyIntLimits(in);
}

void Movl(Interpreter& in, int) {
  if (SkipBlanks(in) != '?') ReportError(in, "エラー", "movlの第一引数は?数字です。");
  ++in.script.position;
  int32_t number = 0;
  std::vector<int32_t> leading;
  ReadArrayReference(in, number, leading, 2);
  // The declared maxima are the highest subscripts, so a last dimension with maximum 4 has five
  // elements and needs exactly five values.
  const size_t count = static_cast<size_t>(FindArray(in, number)->maxima.back()) + 1;
  std::vector<int32_t> values;
  values.reserve(count);
  // The full row is collected before the array is touched, so an error in a later value leaves the
  // old row intact.
  for (size_t i = 0; i < count; ++i) values.push_back(CommaExpression(in));
  FillArrayRow(in, *FindArray(in, number), leading, values);  // not limited
}

// ---- arithmetic ---------------------------------------------------------------

void Add(Interpreter& in, int) {
  const uint8_t c = static_cast<uint8_t>(SkipBlanks(in));
  if (c == '%') {
    ++in.script.position;
    const int32_t n = ReadNumberTerm(in);
    const int32_t value = CommaExpression(in);
    // The addition is done in 64 bits, where two 32-bit values cannot overflow, and Wrap brings
    // the sum back to 32 bits. The variable is read after the operand has been evaluated.
    SetNumericVariableLimited(in, n, Wrap(int64_t{NumericVariable(in, n)} + value));
  } else if (c == '$') {
    ++in.script.position;
    const int32_t n = ReadNumberTerm(in);
    std::string scratch;
    const std::string_view text = CommaStringView(in, scratch);
    // `add` is the one command that makes a text longer than what the readers
    // give; a script that doubles a text in a loop would exhaust memory.
    if (StringVariable(in, n).size() + text.size() > kMaxStringVariableBytes) {
      ReportError(in, "エラー",
                  Format("文字列変数$%dが長すぎます（最大%dバイト）。", n,
                         static_cast<int>(kMaxStringVariableBytes)));
    }
    AppendToStringVariable(in, n, text);
  } else {
    SyntaxError(in, "addの第一引数は数字／文字変数です。");
  }
}

// Common path of sub, mul, div and mod: read the target, read the operand, combine the variable's
// value with it and store the result within the variable's limits. If the operation reports an
// error, nothing is stored.
template <typename Operation>
void Arithmetic(Interpreter& in, const char* message, Operation operation) {
  const int32_t n = NumericTarget(in, message);
  const int32_t operand = CommaExpression(in);
  SetNumericVariableLimited(in, n, operation(NumericVariable(in, n), operand));
}

void Sub(Interpreter& in, int) {
  Arithmetic(in, "subの第一引数は数字変数です。", [](int32_t a, int32_t b) { return Wrap(int64_t{a} - b); });
}

void Mul(Interpreter& in, int) {
  // The product of two 32-bit values fits in 64 bits, so nothing is lost before Wrap.
  Arithmetic(in, "mulの第一引数は数字変数です。", [](int32_t a, int32_t b) { return Wrap(int64_t{a} * b); });
}

// The lowest integer divided by -1 does not fit: reported as in expressions
// (its remainder, 0, fits).
void Div(Interpreter& in, int) {
  Arithmetic(in, "divの第一引数は数字変数です。", [&in](int32_t a, int32_t b) {
    if (b == 0) ReportError(in, "０除算エラー", "０で除算しました。");
    if (a == INT32_MIN && b == -1) {
      ReportError(in, "エラー", "除算の結果が数値の範囲を超えました。");
    }
    // Division drops the fraction towards zero: -7 divided by 2 gives -3.
    return a / b;
  });
}

void Mod(Interpreter& in, int) {
  Arithmetic(in, "modの第一引数は数字変数です。", [&in](int32_t a, int32_t b) {
    if (b == 0) ReportError(in, "０除算エラー", "０で剰余演算しました。");
    // The remainder takes the sign of the first value: -7 mod 3 is -1. The 64-bit step matters for
    // the lowest integer and -1, whose 32-bit remainder is undefined in C++.
    return Wrap(int64_t{a} % b);
  });
}

void Inc(Interpreter& in, int) {
  const int32_t n = NumericTarget(in, "incの引数は数字変数です。");
  // Same route as add with 1: the sum is wrapped and then the variable's limits apply.
  SetNumericVariableLimited(in, n, Wrap(int64_t{NumericVariable(in, n)} + 1));
}

void Dec(Interpreter& in, int) {
  const int32_t n = NumericTarget(in, "decの引数は数字変数です。");
  SetNumericVariableLimited(in, n, Wrap(int64_t{NumericVariable(in, n)} - 1));
}

// ---- random numbers -----------------------------------------------------------

// rnd: 0 .. max-1. A maximum of 0 or less has no such range and is reported.
void Rnd(Interpreter& in, int) {
  const int32_t n = NumericTarget(in, "rndの第一引数は数字変数です。");
  const int32_t max = CommaExpression(in);
  if (max <= 0) {
    ReportError(in, "エラー", Format("rndの第二引数は1以上の数です。（指定値%d）", max));
  }
  // Reduces the random number to the range: with a maximum of 6, a drawn 20 gives 2. The
  // variable's limits can still change what is stored.
  SetNumericVariableLimited(in, n, NextRandom(in.script) % max);
}

// rnd2: low .. high inclusive; high below low is reported. The width is taken
// in 64 bits, so the widest range (all 32-bit values) works too.
void Rnd2(Interpreter& in, int) {
  const int32_t n = NumericTarget(in, "rnd2の第一引数は数字変数です。");
  const int32_t low = CommaExpression(in);
  const int32_t high = CommaExpression(in);
  if (high < low) {
    ReportError(in, "エラー", Format("rnd2の第三引数は第二引数以上の数です。（指定値%d,%d）", low, high));
  }
  // The +1 makes both ends reachable: 3 to 8 has a width of 6, and a drawn 20 gives 3 + 20 % 6 =
  // 5.
  const int64_t width = int64_t{high} - low + 1;
  SetNumericVariableLimited(in, n, static_cast<int32_t>(low + NextRandom(in.script) % width));
}

// ---- conversions and strings --------------------------------------------------

void Itoa(Interpreter& in, int) {
  const int32_t n = StringTarget(in, "itoaの第一引数は文字変数です。");
  // The target number is already read above, so evaluating the expression here cannot disturb the
  // argument order. Negative values get a leading minus sign.
  SetStringVariable(in, n, std::to_string(CommaExpression(in)));
}

void Atoi(Interpreter& in, int) {
  const int32_t n = NumericTarget(in, "atoiの第一引数は数字変数です。");
  std::string scratch;
  // Stored by the plain setter, so a limit set with intlimit does not change the converted value
  // at this point.
  SetNumericVariable(in, n, LeadingDecimalValue(CommaStringView(in, scratch)));  // not limited
}

void Len(Interpreter& in, int) {
  const int32_t n = NumericTarget(in, "lenの第一引数は数字変数です。");
  std::string scratch;
  // A two-byte Shift-JIS character counts as 2.
  SetNumericVariable(in, n, static_cast<int32_t>(CommaStringView(in, scratch).size()));  // not limited
}

void Mid(Interpreter& in, int) {
  const int32_t n = StringTarget(in, "midの第一引数は文字変数です。");
  std::string scratch;
  // The view is taken before start and count are read, so `scratch` must live until the range has
  // been copied. Both numbers count bytes, so a range can begin or end inside a two-byte
  // character.
  const std::string_view text = CommaStringView(in, scratch);
  const int32_t start = CommaExpression(in);
  const int32_t count = CommaExpression(in);
  SetStringVariable(in, n, ByteRange(text, start, count));
}

void Cmp(Interpreter& in, int) {
  const int32_t n = NumericTarget(in, "cmpの第一引数は数字変数です。");
  // Two buffers are needed because both views are in use at the same time; with a shared one, the
  // second read could overwrite the first text.
  std::string leftScratch, rightScratch;
  const std::string_view left = CommaStringView(in, leftScratch);
  const std::string_view right = CommaStringView(in, rightScratch);
  SetNumericVariable(in, n, CompareBytes(left, right));  // not limited
}

// ---- arrays, limits, aliases, globals -----------------------------------------

void Dim(Interpreter& in, int) {
  if (SkipBlanks(in) != '?') ReportError(in, "エラー", "Dim文の第一引数は~数字です。");
  ++in.script.position;
  int32_t number = 0;
  std::vector<int32_t> maxima;
  // The numbers read here become the array's maxima, that is, its highest subscripts and not its
  // sizes: a maximum of 9 gives ten elements, 0 to 9. movl relies on this when it counts its
  // values.
  ReadArrayReference(in, number, maxima, 0);
  DeclareArray(in, number, maxima);
}

void IntLimit(Interpreter& in, int) {
  // The variable is given as a plain number term, without the '%' that the other commands expect.
  // The limits set here act on stores through SetNumericVariableLimited and on ApplyIntLimits.
  const int32_t n = ReadNumberTerm(in);
  const int32_t low = CommaExpression(in);
  const int32_t high = CommaExpression(in);
  SetIntLimit(in, n, low, high);
}

void NumAlias(Interpreter& in, int) { DefineNumericAlias(in); }
void StrAlias(Interpreter& in, int) { DefineStringAlias(in); }
// Sets the flag without taking an argument; no command in this file clears it.
void GlobalOn(Interpreter& in, int) { in.vars.globalOn = 1; }

}  // namespace

// Each movN has its own line because K is fixed at compile time, as the size of the value buffer
// in MovMany. Another count needs a further instantiation here.
void RegisterVariableCommands(CommandTable& table) {
  RegisterCommand(table, "mov", Mov);
  RegisterCommand(table, "mov3", MovMany<3>);
  RegisterCommand(table, "mov4", MovMany<4>);
  RegisterCommand(table, "mov5", MovMany<5>);
  RegisterCommand(table, "mov6", MovMany<6>);
  RegisterCommand(table, "mov7", MovMany<7>);
  RegisterCommand(table, "mov8", MovMany<8>);
  RegisterCommand(table, "mov9", MovMany<9>);
  RegisterCommand(table, "mov10", MovMany<10>);
  RegisterCommand(table, "movl", Movl);
  RegisterCommand(table, "add", Add);
  RegisterCommand(table, "sub", Sub);
  RegisterCommand(table, "mul", Mul);
  RegisterCommand(table, "div", Div);
  RegisterCommand(table, "mod", Mod);
  RegisterCommand(table, "inc", Inc);
  RegisterCommand(table, "dec", Dec);
  RegisterCommand(table, "rnd", Rnd);
  RegisterCommand(table, "rnd2", Rnd2);
  RegisterCommand(table, "itoa", Itoa);
  RegisterCommand(table, "atoi", Atoi);
  RegisterCommand(table, "len", Len);
  RegisterCommand(table, "mid", Mid);
  RegisterCommand(table, "cmp", Cmp);
  RegisterCommand(table, "dim", Dim);
  RegisterCommand(table, "intlimit", IntLimit);
  RegisterCommand(table, "numalias", NumAlias);
  RegisterCommand(table, "stralias", StrAlias);
  RegisterCommand(table, "globalon", GlobalOn);
}

}  // namespace qandor
