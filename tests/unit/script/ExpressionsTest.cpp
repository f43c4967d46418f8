// Numeric expressions and conditions: precedence, operands, 32-bit wrap, nesting, errors.
#include "ScriptFixture.h"
#include "script/Expressions.h"
#include "script/LogNames.h"
#include "script/Variables.h"

namespace qandor::test {
namespace {

// Runs numeric expressions and if conditions from short script snippets and compares the results,
// the unread rest of the text and the error reports. Eval and Condition both go through Source,
// which makes the snippet the current script text, then call the evaluator on the shared
// interpreter `in`. Variables, arrays, aliases and log entries therefore have to be placed in `in`
// before the call that reads them. Failures arrive as a FatalError caught by ExpectFatal.
class ExpressionTest : public ScriptTest {
 protected:
  int32_t Eval(const std::string& text) {
    Source(text);
    return EvaluateExpression(in);
  }
  int Condition(const std::string& text, int definePass = 0) {
    Source(text);
    return EvaluateCondition(in, definePass);
  }
};

struct ValueCase {
  const char* text;
  int32_t value;
};

TEST_F(ExpressionTest, EvaluatesWithPrecedenceAndLeftToRight) {
  // Division truncates toward zero and mod takes the sign of its left operand, so -7/2 is -3 and
  // -7 mod 3 is -1. Operators of equal rank group from the left: 8/2*2 is (8/2)*2 = 8, not 2.
  const ValueCase cases[] = {
      {"2+3*4", 14},  {"(2+3)*4", 20},       {"8/2*2", 8},
      {"1-2-3", -4},  {"7 mod 3", 1},        {"-7 mod 3", -1},
      {"-7/2", -3},   {"-(1+2)*3", -9},      {"5*-2", -10},
      {"2--3", 5},    {"7mod 3", 1},         {"7 MOD\t3", 1},
      {"1+2*3-4", 3}, {"2*(3+4)*5", 70},     {"((1))", 1},
      {"- -4", 4},    {"10 - 2 * 3 / 2", 7}, {"-2147483648", INT32_MIN},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
  }
}

TEST_F(ExpressionTest, PlusBeforeAnOperandIsAnError) {
  // '+' is read as a binary operator only; a leading plus sign is no operand.
  FatalError error = ExpectFatal([&] { Eval("+5"); });
  EXPECT_EQ(error.message, "式が間違っています");
}

TEST_F(ExpressionTest, StopsAtTheFirstByteThatCannotContinueIt) {
  struct StopCase {
    const char* text;
    int32_t value;
    const char* rest;
  };
  // An operator name must end where a name ends: in "7 mod3" the name is mod3, so the expression
  // is just 7 and mod3 stays unread. The blank before the stopping byte is consumed, which leaves
  // the next reader directly on its token.
  const StopCase cases[] = {
      {"7 mod3", 7, "mod3"},       {"1,2", 1, ",2"},          {"3 == 4", 3, "== 4"},
      {"5 goto *a", 5, "goto *a"}, {"4 mov %0", 4, "mov %0"}, {"2]", 2, "]"},
  };
  for (const StopCase& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
    EXPECT_EQ(RestOfText(), std::string(c.rest) + "\n") << c.text;
  }
}

TEST_F(ExpressionTest, ReadsVariablesArraysAndAliases) {
  in.vars.numbers[1] = 3;
  in.vars.numbers[3] = 10;
  in.vars.numericAliases.push_back({"ten", 10});
  DeclareArray(in, 0, {2, 3});
  // Element [1][2] is at index 6 because a declared size is the highest index: size 3 gives four
  // elements per row, so 1*4+2 = 6.
  in.vars.arrays[0].data[6] = 42;
  // %%1 is indirect: variable 1 holds 3 and variable 3 holds 10, so the sum is 10*2+3 = 23.
  EXPECT_EQ(Eval("%%1 * 2 + %1"), 23);
  EXPECT_EQ(Eval("?0[1][2] + ten"), 52);
  EXPECT_EQ(Eval("?0[%1 - 2][1+1]"), 42);
}

TEST_F(ExpressionTest, WrapsAroundLikeThirtyTwoBitIntegers) {
  EXPECT_EQ(Eval("2147483647 + 1"), INT32_MIN);
  EXPECT_EQ(Eval("-2147483648 - 1"), INT32_MAX);
  // The product is 2 to the power of 32, whose low 32 bits are all zero.
  EXPECT_EQ(Eval("65536 * 65536"), 0);
  EXPECT_EQ(Eval("-(-2147483648)"), INT32_MIN);
  // This remainder is defined as 0, whereas the matching division -2147483648/-1 is reported as an
  // error because 2147483648 does not fit.
  EXPECT_EQ(Eval("-2147483648 mod -1"), 0);
}

TEST_F(ExpressionTest, ReportsMalformedExpressions) {
  struct ErrorCase {
    const char* text;
    const char* title;
    const char* message;
  };
  // Unequal bracket counts give the bracket message, but "1)+(2" has equal counts in the wrong
  // order and gets the general one. An operand missing at the end of the text is a syntax error
  // from the number reader, hence the different title.
  const ErrorCase cases[] = {
      {"(1+2", "エラー", "式のカッコの対応が間違っています"},
      {"1+2)", "エラー", "式のカッコの対応が間違っています"},
      {"1)+(2", "エラー", "式が間違っています"},
      {"*2", "エラー", "式が間違っています"},
      {"2+*3", "エラー", "式が間違っています"},
      {"mod 3", "エラー", "式が間違っています"},
      {"2 (3)", "エラー", "式が間違っています"},
      {"", "構文エラー", "数字がくるべきところに数字がありません。"},
      {"1+", "構文エラー", "数字がくるべきところに数字がありません。"},
      {"-", "構文エラー", "数字がくるべきところに数字がありません。"},
      {"5/0", "０除算エラー", "０で除算しました。"},
      {"5 mod (2-2)", "０除算エラー", "０で除算しました。"},
      {"-2147483648/-1", "エラー", "除算の結果が数値の範囲を超えました。"},
  };
  for (const ErrorCase& c : cases) {
    FatalError error = ExpectFatal([&] { Eval(c.text); });
    EXPECT_EQ(error.title, c.title) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST_F(ExpressionTest, DeepNestingIsAnErrorNotACrash) {
  // Each '%' asks for the value of another variable term, so 100000 of them must end in a reported
  // error instead of exhausting the native stack.
  FatalError error = ExpectFatal([&] { Eval(std::string(100000, '%') + "0"); });
  EXPECT_EQ(error.title, "エラー");
  // Parentheses are reordered without recursion, so deep groups just work.
  EXPECT_EQ(Eval(std::string(10000, '(') + "7" + std::string(10000, ')')), 7);
}

TEST_F(ExpressionTest, ComparesNumbersAndStrings) {
  in.vars.numbers[0] = 1;
  in.vars.strings[0] = "abc";
  struct ConditionCase {
    const char* text;
    int result;
  };
  // "=" and "==" are the same test, as are "<>" and "!=". String comparison is case-sensitive, and
  // a string that is a prefix of another is the smaller one: "abc" < "abcd".
  const ConditionCase cases[] = {
      {"%0 = 1", 1},
      {"%0 == 1", 1},
      {"%0 != 1", 0},
      {"%0 <> 1", 0},
      {"%0 > 0", 1},
      {"%0 >= 1", 1},
      {"%0 < 1", 0},
      {"%0 <= 1", 1},
      {"%0+1 == 2", 1},
      {"-1 < 0", 1},
      {"$0 == \"abc\"", 1},
      {"$0 < \"b\"", 1},
      {"$0 < \"abcd\"", 1},
      {"\"abcd\" > $0", 1},
      {"$0 != \"ABC\"", 1},
      // Strings compare as unsigned bytes: a Shift-JIS lead byte is above ASCII.
      {"\"あ\" > \"z\"", 1},
  };
  for (const ConditionCase& c : cases) {
    EXPECT_EQ(Condition(c.text), c.result) << c.text;
  }
}

TEST_F(ExpressionTest, ChecksTheLogsWithFchkAndLchk) {
  // Log lookups ignore case and treat '/' and '\' alike, so the entry added as bg/title.bmp is
  // found as BG\TITLE.BMP.
  AddToFileLog(in, "bg/title.bmp");
  AddToLabelLog(in, "seen");
  EXPECT_EQ(Condition("fchk \"BG\\TITLE.BMP\""), 1);
  EXPECT_EQ(Condition("fchk \"bg\\other.bmp\""), 0);
  EXPECT_EQ(Condition("lchk *Seen"), 1);
  EXPECT_EQ(Condition("lchk *unseen"), 0);
}

TEST_F(ExpressionTest, ReportsBadConditions) {
  struct ErrorCase {
    const char* text;
    int definePass;
    const char* message;
  };
  // The last two conditions are well formed and fail only because definePass is 1.
  const ErrorCase cases[] = {
      {"%0 ! 1", 0, "if条件式が間違っています。"},
      {"%0 ? 1", 0, "if条件式が間違っています。"},
      {"foo == 1", 0, "if条件式が間違っています。"},
      {"fchk \"a.bmp\"", 1, "fchk条件式は、定義ブロックでは使えません。"},
      {"lchk *a", 1, "lchk条件式は、定義ブロックでは使えません。"},
  };
  for (const ErrorCase& c : cases) {
    FatalError error = ExpectFatal([&] { Condition(c.text, c.definePass); });
    EXPECT_EQ(error.title, "エラー") << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

}  // namespace
}  // namespace qandor::test
