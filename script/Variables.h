// Operations on the variable tables of VariableState. Variable numbers must be
// 0..4095; other numbers are reported as errors.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qandor {

struct Interpreter;
struct ArrayEntry;

int32_t NumericVariable(Interpreter& in, int32_t n);
void SetNumericVariable(Interpreter& in, int32_t n, int32_t value);
// Store followed by ApplyIntLimits (a "limited" store).
void SetNumericVariableLimited(Interpreter& in, int32_t n, int32_t value);
const std::string& StringVariable(Interpreter& in, int32_t n);
// String stores are refused ("エラー") when all string variables together,
// with a text segment being built, would pass `VariableState::stringBudget`.
void SetStringVariable(Interpreter& in, int32_t n, std::string_view text);
void AppendToStringVariable(Interpreter& in, int32_t n, std::string_view text);
// The budget check itself: `removed` bytes of the variables are about to be
// dropped and `added` bytes (of a variable or a text segment) to be held.
void CheckStringBudget(Interpreter& in, size_t removed, size_t added);
// Clamps every variable that has an upper bound (not only the one just
// stored): above it becomes the upper bound, then below the lower bound
// becomes the lower bound.
void ApplyIntLimits(Interpreter& in);
// `intlimit`: the bounds of variable n (0..4095); an upper bound of -1 is none.
void SetIntLimit(Interpreter& in, int32_t n, int32_t low, int32_t high);

// Reads `n[e1][e2]..` after the '?'. mode 0: declaration, 1: element access,
// 2: `movl` (one subscript fewer than the dimensions).
void ReadArrayReference(Interpreter& in, int32_t& number, std::vector<int32_t>& subscripts, int mode);
// The checks of an element reference (modes 1 and 2) once its subscripts
// are read: the array exists, the number of subscripts, their ranges.
void CheckArrayReference(Interpreter& in, int32_t number, const std::vector<int32_t>& subscripts, int mode);
ArrayEntry* FindArray(Interpreter& in, int32_t number);
void DeclareArray(Interpreter& in, int32_t number, const std::vector<int32_t>& maxima);
int32_t ArrayElement(Interpreter& in, int32_t number, const std::vector<int32_t>& subscripts);
int32_t ArrayElementAt(Interpreter& in, int32_t number, std::span<const int32_t> subscripts);
void SetArrayElement(Interpreter& in, int32_t number, const std::vector<int32_t>& subscripts, int32_t value);
void FillArrayRow(Interpreter& in, ArrayEntry& entry, const std::vector<int32_t>& leading,
                  const std::vector<int32_t>& values);

// `numalias` / `stralias`: read the name, a comma and the value at the script
// position and append the alias.
void DefineNumericAlias(Interpreter& in);
void DefineStringAlias(Interpreter& in);
const int32_t* FindNumericAlias(const Interpreter& in, std::string_view name);
// The index in the numeric alias table of a value FindNumericAlias gave.
int32_t NumericAliasIndex(const Interpreter& in, const int32_t* value);
const std::string* FindStringAlias(const Interpreter& in, std::string_view name);

// Clears numeric and string variables [first, last).
void ClearVariables(Interpreter& in, int first, int last);

}  // namespace qandor
