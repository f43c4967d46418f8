// Variables, arrays and aliases: number ranges, intlimit, array layout and limits, errors.
#include "ScriptFixture.h"
#include "script/Variables.h"

namespace qandor::test {
namespace {

using VariableTest = ScriptTest;

// The tables hold numbers 0 to 4095, so -1 and 4096 are the nearest wrong ones. The failed stores
// must leave the interpreter usable, since 4095 is written and read back afterwards.
TEST_F(VariableTest, VariableNumbersOutsideTheTableAreErrors) {
  Source("");
  for (int32_t n : {-1, 4096, INT32_MAX, INT32_MIN}) {
    FatalError error = ExpectFatal([&] { SetNumericVariable(in, n, 1); });
    EXPECT_EQ(error.title, "エラー");
    error = ExpectFatal([&] { SetStringVariable(in, n, "x"); });
    EXPECT_EQ(error.title, "エラー");
  }
  SetNumericVariable(in, 4095, 9);
  SetStringVariable(in, 4095, "top");
  AppendToStringVariable(in, 4095, "!");
  EXPECT_EQ(NumericVariable(in, 4095), 9);
  EXPECT_EQ(StringVariable(in, 4095), "top!");
}

TEST_F(VariableTest, IntLimitsClampEveryLimitedVariable) {
  Source("");
  SetIntLimit(in, 10, 0, 100);
  SetIntLimit(in, 11, 5, -1);  // a lower bound alone is no limit
  SetNumericVariableLimited(in, 10, 150);
  EXPECT_EQ(in.vars.numbers[10], 100);
  SetNumericVariableLimited(in, 10, -5);
  EXPECT_EQ(in.vars.numbers[10], 0);
  SetNumericVariableLimited(in, 11, -5);
  EXPECT_EQ(in.vars.numbers[11], -5);
  // Every variable is checked on each limited store, not only the one stored.
  in.vars.numbers[10] = 500;
  SetNumericVariableLimited(in, 0, 1);
  EXPECT_EQ(in.vars.numbers[10], 100);
}

TEST_F(VariableTest, IntLimitsChangedOrRemovedApplyFromTheNextLimitedStore) {
  Source("");
  SetIntLimit(in, 7, 0, 10);
  SetIntLimit(in, 7, 0, 20);  // set again: the new bounds replace the old
  SetIntLimit(in, 3, 1, 2);
  SetNumericVariableLimited(in, 7, 50);
  EXPECT_EQ(in.vars.numbers[7], 20);
  SetIntLimit(in, 7, 0, -1);  // removed
  SetNumericVariableLimited(in, 7, 50);
  EXPECT_EQ(in.vars.numbers[7], 50);
  // Nothing here stores to variable 3. The limited stores to variable 7 raised it to its lower
  // bound, and removing the limit of 7 left this one in force.
  EXPECT_EQ(in.vars.numbers[3], 1);  // still limited
}

TEST_F(VariableTest, ArraysAreRowMajor) {
  Source("");
  // The declaration gives the highest subscripts, not the sizes, so {2, 3} makes (2+1) * (3+1) =
  // 12 elements. The last subscript runs fastest: [1][2] lies at 1*4 + 2 = 6.
  DeclareArray(in, 0, {2, 3});
  ASSERT_EQ(in.vars.arrays[0].data.size(), 12u);
  SetArrayElement(in, 0, {1, 2}, 77);
  EXPECT_EQ(in.vars.arrays[0].data[6], 77);
  EXPECT_EQ(ArrayElement(in, 0, {1, 2}), 77);
  DeclareArray(in, 5, {});  // `dim ?5`: one element
  SetArrayElement(in, 5, {}, 3);
  EXPECT_EQ(ArrayElement(in, 5, {}), 3);
}

TEST_F(VariableTest, ArrayReferenceErrors) {
  Source("");
  DeclareArray(in, 0, {2, 3});
  struct ErrorCase {
    const char* text;
    const char* message;
  };
  // The range messages count dimensions from 1 and name the declared maximum, which is itself a
  // valid subscript: 2 passes in the first dimension and 3 does not. Too few and too many
  // subscripts share one message, while a missing bracket has another.
  const ErrorCase cases[] = {
      {"0[2][4]", "配列の添字が宣言された範囲を超えています（第2次元 最大値3 指定値4）"},
      {"0[3][0]", "配列の添字が宣言された範囲を超えています（第1次元 最大値2 指定値3）"},
      {"0[-1][0]", "配列の添字が宣言された範囲を超えています（第1次元 最大値2 指定値-1）"},
      {"0[1]", "配列の添字指定が間違っています。"},
      {"0[1][1][1]", "配列の添字指定が間違っています。"},
      {"0[1 [1]", "配列変数指定が間違っています。"},
      {"9[1]", "未宣言の配列変数を使いました。"},
  };
  for (const ErrorCase& c : cases) {
    Source(c.text);
    int32_t number;
    std::vector<int32_t> subscripts;
    FatalError error = ExpectFatal([&] { ReadArrayReference(in, number, subscripts, 1); });
    EXPECT_EQ(error.title, "エラー") << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
  // The same text fails in the table above, where the last argument is 1. With 2 the reader
  // accepts one missing subscript and returns only those that were written.
  Source("0[1]");
  int32_t number;
  std::vector<int32_t> subscripts;
  ReadArrayReference(in, number, subscripts, 2);  // movl: one subscript fewer
  EXPECT_EQ(subscripts, std::vector<int32_t>{1});
}

TEST_F(VariableTest, DeclarationErrors) {
  Source("");
  DeclareArray(in, 1, {1});
  struct ErrorCase {
    int32_t number;
    std::vector<int32_t> maxima;
    const char* message;
  };
  // Array 1 already exists, so only its number is at fault. The last case needs 100001 * 100001
  // elements, more than 32 bits can count, so the size check must not work on a wrapped product.
  const ErrorCase cases[] = {
      {1, {1}, "配列変数の二重宣言です。"},
      {2, std::vector<int32_t>(21, 0), "配列の次元が多すぎます（最大20次元）。"},
      {3, {-2}, "配列の大きさが間違っています。"},
      {4, {100000, 100000}, "配列が大きすぎます（要素数は最大16777216）。"},
  };
  for (const ErrorCase& c : cases) {
    FatalError error = ExpectFatal([&] { DeclareArray(in, c.number, c.maxima); });
    EXPECT_EQ(error.message, c.message) << c.number;
  }
  // Number 2 was refused in the table for its 21 dimensions. That it can be declared now shows
  // that a failed declaration leaves no entry behind.
  DeclareArray(in, 2, std::vector<int32_t>(20, 0));  // 20 dimensions are allowed
  in.vars.arrays.resize(kMaxArrays);
  // The filler entries get numbers from 100 up, so that 99 is not taken for a second declaration
  // and the count limit is what stops it.
  for (int i = 0; i < kMaxArrays; ++i) in.vars.arrays[i].number = 100 + i;
  FatalError error = ExpectFatal([&] { DeclareArray(in, 99, {1}); });
  EXPECT_EQ(error.message, "配列変数が多すぎます（最大4096個）。");
}

TEST_F(VariableTest, AllArraysTogetherHaveALimit) {
  Source("");
  // A highest subscript of 2^24 - 1 gives 16777216 elements, exactly the limit for one array. Four
  // of them make 67108864, the limit for all, so even the single element of array 4 is too much.
  for (int i = 0; i < 4; ++i) DeclareArray(in, i, {(1 << 24) - 1});  // 4 x 64 MB is allowed
  FatalError error = ExpectFatal([&] { DeclareArray(in, 4, {0}); });
  EXPECT_EQ(error.message, "配列の要素が全部で多すぎます（最大67108864）。");
}

TEST_F(VariableTest, FillArrayRowStoresTheLastDimension) {
  Source("");
  DeclareArray(in, 0, {1, 2});
  // Rows have 2+1 = 3 elements, so row 1 starts at index 3 and the three values fill it to the
  // end.
  FillArrayRow(in, in.vars.arrays[0], {1}, {7, 8, 9});
  EXPECT_EQ(in.vars.arrays[0].data, (std::vector<int32_t>{0, 0, 0, 7, 8, 9}));
}

TEST_F(VariableTest, AliasesAreDefinedOnceAndFoundByTheirOwnReader) {
  // The name is found as "same" though it was written "Same", and the value is evaluated to 6 at
  // the definition. Numbers and strings have separate tables, so one name may stand in both; only
  // a repeat within one table is an error.
  Source("Same,2*3");
  DefineNumericAlias(in);
  Source("same,\"text\"");
  DefineStringAlias(in);
  ASSERT_NE(FindNumericAlias(in, "same"), nullptr);
  EXPECT_EQ(*FindNumericAlias(in, "same"), 6);
  EXPECT_EQ(*FindStringAlias(in, "same"), "text");
  Source("same,1");
  FatalError error = ExpectFatal([&] { DefineNumericAlias(in); });
  EXPECT_EQ(error.message, "数字エイリアスsameが二重定義されています。");
  Source("same,\"x\"");
  error = ExpectFatal([&] { DefineStringAlias(in); });
  EXPECT_EQ(error.message, "文字列エイリアスsameが二重定義されています。");

  // Filling the table with blank entries up to its limit makes the new name fail on the count, not
  // as a duplicate.
  in.vars.numericAliases.resize(kMaxAliases);
  Source("other,1");
  error = ExpectFatal([&] { DefineNumericAlias(in); });
  EXPECT_EQ(error.message, "数字エイリアスが多すぎます。");
}

}  // namespace
}  // namespace qandor::test
