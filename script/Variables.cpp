/*
 * Stores and fetches the script's numeric variables, strings, arrays and aliases, all held in
 * `in.vars`, and checks numbers, subscripts and sizes before a table is touched. A failed check
 * goes to ReportError, which the code relies on not to return. Array access runs from a lookup by
 * number through a subscript check to one flat index, so an array must be declared before its
 * elements are used. String stores share `stringBytes`, a running byte total that is tested before
 * a store and recounted when it seems too high. The reading functions consume script text at the
 * current position, so their steps follow the syntax.
 */
#include "script/Variables.h"

#include <algorithm>
#include <span>

#include "core/Interpreter.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/ScriptText.h"

namespace qandor {

namespace {

// An array may hold at most this many elements (64 MB), so that a mistyped
// declaration ends in a clear error instead of exhausting memory.
constexpr int64_t kMaxArrayElements = int64_t{1} << 24;
// All arrays together: 256 MB of elements, so a script declaring many large
// arrays ends in a clear error instead of exhausting memory.
constexpr int64_t kMaxTotalArrayElements = int64_t{1} << 26;

void CheckNumericNumber(Interpreter& in, int32_t n) {
  if (n < 0 || n >= kVariableCount) {
    ReportError(in, "エラー", Format("数字変数%%%dは範囲外です（0～4095）。", n));
  }
}

void CheckStringNumber(Interpreter& in, int32_t n) {
  if (n < 0 || n >= kVariableCount) {
    ReportError(in, "エラー", Format("文字列変数$%dは範囲外です（0～4095）。", n));
  }
}

[[noreturn]] void SubscriptCountError(Interpreter& in) {
  ReportError(in, "エラー", "配列の添字指定が間違っています。");
}

// Being noreturn, this lets ExistingArray dereference its pointer right after the null test.
[[noreturn]] void UndeclaredArray(Interpreter& in) {
  ReportError(in, "エラー", "未宣言の配列変数を使いました。");
}

// Subscripts above the declared maximum and negative subscripts both lie
// outside the array.
void CheckSubscriptRange(Interpreter& in, const ArrayEntry& entry, std::span<const int32_t> subscripts) {
  // Stops at the shorter list, because a `movl` reference has one subscript fewer than the array
  // has dimensions.
  for (size_t i = 0; i < subscripts.size() && i < entry.maxima.size(); ++i) {
    if (subscripts[i] > entry.maxima[i] || subscripts[i] < 0) {
      ReportError(in, "エラー",
                  Format("配列の添字が宣言された範囲を超えています（第%d次元 最大値%d 指定値%d）",
                         static_cast<int>(i + 1), entry.maxima[i], subscripts[i]));
    }
  }
}

// Row-major position in `data`: the last subscript varies fastest. With maxima {2, 3} and
// subscripts {1, 2} the index goes 0 * 3 + 1 = 1, then 1 * 4 + 2 = 6, within the 3 * 4 = 12
// elements. An array without dimensions has the single index 0.
size_t ElementIndex(Interpreter& in, const ArrayEntry& entry, std::span<const int32_t> subscripts) {
  if (subscripts.size() != entry.maxima.size()) SubscriptCountError(in);
  CheckSubscriptRange(in, entry, subscripts);
  size_t index = 0;
  for (size_t i = 0; i < subscripts.size(); ++i) {
    index = index * static_cast<size_t>(entry.maxima[i] + 1) + static_cast<size_t>(subscripts[i]);
  }
  return index;
}

ArrayEntry& ExistingArray(Interpreter& in, int32_t number) {
  ArrayEntry* entry = FindArray(in, number);
  if (!entry) UndeclaredArray(in);
  return *entry;
}

// An empty name matches nothing, so a caller that read no name gets null.
template <typename Alias>
const Alias* FindAlias(const std::vector<Alias>& table, std::string_view name) {
  if (name.empty()) return nullptr;
  for (const Alias& alias : table) {
    if (alias.name == name) return &alias;
  }
  return nullptr;
}

}  // namespace

int32_t NumericVariable(Interpreter& in, int32_t n) {
  CheckNumericNumber(in, n);
  return in.vars.numbers[n];
}

void SetNumericVariable(Interpreter& in, int32_t n, int32_t value) {
  CheckNumericNumber(in, n);
  in.vars.numbers[n] = value;
}

void SetNumericVariableLimited(Interpreter& in, int32_t n, int32_t value) {
  SetNumericVariable(in, n, value);
  ApplyIntLimits(in);
}

// The reference points into the table, so a later store to the same variable shows through it.
const std::string& StringVariable(Interpreter& in, int32_t n) {
  CheckStringNumber(in, n);
  return in.vars.strings[n];
}

void CheckStringBudget(Interpreter& in, size_t removed, size_t added) {
  VariableState& vars = in.vars;
  auto fits = [&] {
    // The subtraction stops at zero, since a stale count may be smaller than `removed`; an
    // unsigned wrap would refuse every store.
    size_t kept = vars.stringBytes - std::min(vars.stringBytes, removed);
    // Compared without forming kept + added, which could overflow. With a budget of 100, 90 bytes
    // held, 30 removed and 40 added, kept is 60 and 60 <= 100 - 40 just fits.
    return added <= vars.stringBudget && kept <= vars.stringBudget - added;
  };
  if (fits()) return;
  // The running count may be stale (a store that bypassed it): refuse only
  // on the exact count.
  vars.stringBytes = 0;
  for (const std::string& s : vars.strings) vars.stringBytes += s.size();
  if (fits()) return;
  ReportError(in, "エラー",
              Format("文字列変数と表示文の合計が大きすぎます（最大%zuバイト）。", vars.stringBudget));
}

void SetStringVariable(Interpreter& in, int32_t n, std::string_view text) {
  CheckStringNumber(in, n);
  std::string& target = in.vars.strings[n];
  CheckStringBudget(in, target.size(), text.size());
  // Must come before the assign, while `target.size()` is still the old length.
  in.vars.stringBytes = in.vars.stringBytes - std::min(in.vars.stringBytes, target.size()) + text.size();
  target.assign(text.data(), text.size());
}

void AppendToStringVariable(Interpreter& in, int32_t n, std::string_view text) {
  CheckStringNumber(in, n);
  // Nothing is dropped by an append, so the whole added length counts against the budget.
  CheckStringBudget(in, 0, text.size());
  in.vars.stringBytes += text.size();
  in.vars.strings[n].append(text.data(), text.size());
}

void ApplyIntLimits(Interpreter& in) {
  VariableState& vars = in.vars;
  // The indexing has no check of its own: SetIntLimit tests n before listing it. If the bounds
  // cross, the lower one wins: with low 10 and high 5, a value of 7 becomes 5, then 10.
  for (const int32_t n : vars.limitedVariables) {
    if (vars.numbers[n] > vars.upperLimits[n]) vars.numbers[n] = vars.upperLimits[n];
    if (vars.numbers[n] < vars.lowerLimits[n]) vars.numbers[n] = vars.lowerLimits[n];
  }
}

void SetIntLimit(Interpreter& in, int32_t n, int32_t low, int32_t high) {
  CheckNumericNumber(in, n);
  VariableState& vars = in.vars;
  vars.lowerLimits[n] = low;
  vars.upperLimits[n] = high;
  std::vector<int32_t>& limited = vars.limitedVariables;
  // The list stays sorted and free of duplicates, and `at` serves both as the place to insert and
  // as the entry to erase. As -1 means no upper bound, it cannot serve as a real one.
  const auto at = std::lower_bound(limited.begin(), limited.end(), n);
  const bool listed = at != limited.end() && *at == n;
  if (high != -1 && !listed) limited.insert(at, n);
  if (high == -1 && listed) limited.erase(at);
}

void ReadArrayReference(Interpreter& in, int32_t& number, std::vector<int32_t>& subscripts, int mode) {
  NestingGuard guard(in);
  number = ReadNumberTerm(in);
  SkipBlanks(in);
  subscripts.clear();
  // Blanks may stand before the first '[' but not between subscripts: in `1[2] [3]` the reference
  // ends after `[2]`. A subscript is a full expression and may hold another array reference, hence
  // the nesting guard above.
  while (CurrentUByte(in.script) == '[') {
    ++in.script.position;
    subscripts.push_back(EvaluateExpression(in));
    if (SkipBlanks(in) != ']') ReportError(in, "エラー", "配列変数指定が間違っています。");
    ++in.script.position;
    if (subscripts.size() > static_cast<size_t>(kMaxArrayDimensions)) {
      ReportError(in, "エラー", Format("配列の次元が多すぎます（最大%d次元）。", kMaxArrayDimensions));
    }
  }
  // A declaration (mode 0) skips this, as its array does not exist yet.
  if (mode != 0) CheckArrayReference(in, number, subscripts, mode);
}

void CheckArrayReference(Interpreter& in, int32_t number, const std::vector<int32_t>& subscripts, int mode) {
  const ArrayEntry& entry = ExistingArray(in, number);
  size_t expected = entry.maxima.size();
  // A row reference leaves out the last subscript: an array with maxima {2, 3} takes exactly one
  // here. An array without dimensions has no row to name.
  if (mode == 2) {
    if (expected == 0) SubscriptCountError(in);
    --expected;
  }
  if (subscripts.size() != expected) SubscriptCountError(in);
  CheckSubscriptRange(in, entry, subscripts);
}

// Null for an undeclared number. DeclareArray refuses a second entry with the same number, so the
// first match is enough.
ArrayEntry* FindArray(Interpreter& in, int32_t number) {
  for (ArrayEntry& entry : in.vars.arrays) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

void DeclareArray(Interpreter& in, int32_t number, const std::vector<int32_t>& maxima) {
  if (FindArray(in, number)) ReportError(in, "エラー", "配列変数の二重宣言です。");
  if (in.vars.arrays.size() >= static_cast<size_t>(kMaxArrays)) {
    ReportError(in, "エラー", Format("配列変数が多すぎます（最大%d個）。", kMaxArrays));
  }
  if (maxima.size() > static_cast<size_t>(kMaxArrayDimensions)) {
    ReportError(in, "エラー", Format("配列の次元が多すぎます（最大%d次元）。", kMaxArrayDimensions));
  }
  int64_t count = 1;
  for (int32_t maximum : maxima) {
    if (maximum < 0) ReportError(in, "エラー", "配列の大きさが間違っています。");
    // A maximum is the highest subscript, so 9 gives ten elements, 0 to 9. Testing the limit after
    // each factor keeps the product within 64 bits: at most 2^24 before a multiplication by at
    // most 2^31.
    count *= int64_t{maximum} + 1;
    if (count > kMaxArrayElements) {
      ReportError(in, "エラー",
                  Format("配列が大きすぎます（要素数は最大%d）。", static_cast<int>(kMaxArrayElements)));
    }
  }
  int64_t total = count;
  for (const ArrayEntry& other : in.vars.arrays) total += static_cast<int64_t>(other.data.size());
  if (total > kMaxTotalArrayElements) {
    ReportError(in, "エラー",
                Format("配列の要素が全部で多すぎます（最大%d）。", static_cast<int>(kMaxTotalArrayElements)));
  }
  // Built only after the checks have passed, so a refused declaration leaves the table as it was.
  // Elements start at 0.
  ArrayEntry entry;
  entry.number = number;
  entry.maxima = maxima;
  entry.data.assign(static_cast<size_t>(count), 0);
  in.vars.arrays.push_back(std::move(entry));
}

int32_t ArrayElement(Interpreter& in, int32_t number, const std::vector<int32_t>& subscripts) {
  return ArrayElementAt(in, number, subscripts);
}

int32_t ArrayElementAt(Interpreter& in, int32_t number, std::span<const int32_t> subscripts) {
  ArrayEntry& entry = ExistingArray(in, number);
  return entry.data[ElementIndex(in, entry, subscripts)];
}

void SetArrayElement(Interpreter& in, int32_t number, const std::vector<int32_t>& subscripts, int32_t value) {
  ArrayEntry& entry = ExistingArray(in, number);
  entry.data[ElementIndex(in, entry, subscripts)] = value;
}

void FillArrayRow(Interpreter& in, ArrayEntry& entry, const std::vector<int32_t>& leading,
                  const std::vector<int32_t>& values) {
  if (entry.maxima.empty() || leading.size() + 1 != entry.maxima.size()) SubscriptCountError(in);
  std::vector<int32_t> subscripts = leading;
  subscripts.push_back(0);
  // A last subscript of 0 gives the row's first element, and ElementIndex checks the leading ones
  // on the way.
  size_t start = ElementIndex(in, entry, subscripts);
  size_t rowLength = static_cast<size_t>(entry.maxima.back()) + 1;
  // Surplus values are dropped and a short list leaves the row's tail unchanged. With maxima {2,
  // 3} and leading {1}, six values fill only elements 4 to 7.
  size_t count = std::min(rowLength, values.size());
  std::copy_n(values.begin(), count, entry.data.begin() + static_cast<ptrdiff_t>(start));
}

void DefineNumericAlias(Interpreter& in) {
  std::vector<NumericAlias>& table = in.vars.numericAliases;
  if (table.size() >= static_cast<size_t>(kMaxAliases)) {
    ReportError(in, "エラー", "数字エイリアスが多すぎます。");
  }
  std::string name;
  ReadName(in, name);
  if (FindAlias(table, name)) {
    ReportError(in, "エラー", Format("数字エイリアス%sが二重定義されています。", name.c_str()));
  }
  ExpectComma(in);
  // Evaluated before the alias is appended, so the expression cannot refer to the name being
  // defined.
  int32_t value = EvaluateExpression(in);
  table.push_back({std::move(name), value});
}

void DefineStringAlias(Interpreter& in) {
  std::vector<StringAlias>& table = in.vars.stringAliases;
  if (table.size() >= static_cast<size_t>(kMaxAliases)) {
    ReportError(in, "エラー", "文字列エイリアスが多すぎます。");
  }
  std::string name;
  ReadName(in, name);
  if (FindAlias(table, name)) {
    ReportError(in, "エラー", Format("文字列エイリアス%sが二重定義されています。", name.c_str()));
  }
  ExpectComma(in);
  std::string text;
  ReadStringArgument(in, text);
  table.push_back({std::move(name), std::move(text)});
}

// The pointer leads into the table's vector and may dangle once another alias is appended.
const int32_t* FindNumericAlias(const Interpreter& in, std::string_view name) {
  const NumericAlias* alias = FindAlias(in.vars.numericAliases, name);
  return alias ? &alias->value : nullptr;
}

int32_t NumericAliasIndex(const Interpreter& in, const int32_t* value) {
  const std::vector<NumericAlias>& table = in.vars.numericAliases;
  for (size_t i = 0; i < table.size(); ++i) {
    // Compares addresses, not numbers, because two aliases may hold the same value. A pointer from
    // elsewhere gives -1.
    if (&table[i].value == value) return static_cast<int32_t>(i);
  }
  return -1;
}

const std::string* FindStringAlias(const Interpreter& in, std::string_view name) {
  const StringAlias* alias = FindAlias(in.vars.stringAliases, name);
  return alias ? &alias->text : nullptr;
}

void ClearVariables(Interpreter& in, int first, int last) {
  // The range is cut to the table, so -5 to 5000 clears 0 to 4095; an empty or reversed range
  // clears nothing.
  first = std::max(first, 0);
  last = std::min(last, kVariableCount);
  for (int n = first; n < last; ++n) {
    in.vars.numbers[n] = 0;
    // Taken off before the clear, which would lose the length.
    in.vars.stringBytes -= std::min(in.vars.stringBytes, in.vars.strings[n].size());
    in.vars.strings[n].clear();
  }
}

}  // namespace qandor
