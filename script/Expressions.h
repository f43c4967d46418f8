// Numeric arguments (integer expressions) and the conditions of if/notif.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qandor {

struct Interpreter;

// 32-bit arithmetic that wraps like the machine does instead of overflowing.
inline int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
// A sum of two script numbers that stays a valid 32-bit number (positions,
// pitches): it saturates at the ends of the range instead of overflowing.
inline int32_t SaturatedSum(int32_t a, int32_t b) {
  int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : sum);
}

int32_t EvaluateExpression(Interpreter& in);
// The arithmetic of a numeric argument: its operands in reading order joined
// by a postfix skeleton ('.' takes the next operand; '+', '-', '*', '/', '%'
// and 'n' for negation). `stack` is scratch space.
int32_t JoinOperands(Interpreter& in, std::string_view skeleton, const int32_t* operands,
                     std::vector<int32_t>& stack);
// One operator of JoinOperands on two values; an error (a division by zero)
// is reported with the script position at `position`.
int32_t ApplyOperator(Interpreter& in, char op, int32_t left, int32_t right, int32_t position);
// A comma, then a numeric argument (the common "..., number" form).
int32_t CommaExpression(Interpreter& in);
// A numeric comparison kept by the decode cache (its operator as recorded): 1 or 0.
int NumericComparisonHolds(uint8_t comparison, int32_t left, int32_t right);
// One condition term: a numeric or string comparison, fchk or lchk. 1 or 0.
int EvaluateCondition(Interpreter& in, int definePass);

}  // namespace qandor
