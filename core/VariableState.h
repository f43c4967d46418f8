// The script's data tables: numeric and string variables, value limits,
// arrays and the two alias tables. Operations are in Variables.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qandor {

inline constexpr int kVariableCount = 4096;
inline constexpr int kLocalVariableCount = 200;
inline constexpr int kMaxArrays = 4096;
inline constexpr int kMaxArrayDimensions = 20;
inline constexpr int kMaxAliases = 4096;
inline constexpr size_t kDefaultStringBudget = size_t{256} << 20;

struct ArrayEntry {
  int32_t number = 0;
  std::vector<int32_t> maxima;  // one per dimension
  std::vector<int32_t> data;    // row-major, the last subscript fastest
};

struct NumericAlias {
  std::string name;
  int32_t value = 0;
};

struct StringAlias {
  std::string name;
  std::string text;
};

struct VariableState {
  std::array<int32_t, kVariableCount> numbers{};
  std::array<std::string, kVariableCount> strings;
  std::array<int32_t, kVariableCount> lowerLimits;
  std::array<int32_t, kVariableCount> upperLimits;
  // The numbers whose upper bound is not -1, ascending: the variables a
  // limited store clamps (kept by SetIntLimit).
  std::vector<int32_t> limitedVariables;
  std::vector<ArrayEntry> arrays;
  std::vector<NumericAlias> numericAliases;
  std::vector<StringAlias> stringAliases;
  int globalOn = 0;
  // Bytes held by all string variables together, kept up to date by the
  // string stores of script/Variables.h (an estimate elsewhere: it is
  // counted exactly again before it refuses anything), and the budget for
  // them and a text segment being built together.
  size_t stringBytes = 0;
  size_t stringBudget = kDefaultStringBudget;

  VariableState() {
    lowerLimits.fill(-1);
    upperLimits.fill(-1);
  }
};

}  // namespace qandor
