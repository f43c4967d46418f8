// Numeric arguments (integer expressions) and the conditions of if/notif.
#pragma once

#include <cstdint>

namespace qandor {

struct Interpreter;

int32_t EvaluateExpression(Interpreter& in);
// A comma, then a numeric argument (the common "..., number" form).
int32_t CommaExpression(Interpreter& in);
// One condition term: a numeric or string comparison, fchk or lchk. 1 or 0.
int EvaluateCondition(Interpreter& in, int definePass);

}  // namespace qandor
