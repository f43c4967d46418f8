// Variable and string commands: results, limited stores, arrays, aliases, the string budget.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "CommandFixture.h"

namespace qandor::test {
namespace {

class VariableCommandTest : public CommandTest {
 protected:
  void Fresh() {
    in.vars = VariableState();
    in.script.callDepth = 0;
  }
  void ExpectError(const std::string& script, const std::string& title, const std::string& message) {
    Fresh();
    FatalError error = RunError(script);
    EXPECT_EQ(error.title, title) << script;
    EXPECT_EQ(error.message, message) << script;
  }
};

TEST_F(VariableCommandTest, NumericResults) {
  struct Case {
    const char* script;
    int variable;
    int32_t expected;
  } cases[] = {
      {"mov %0,2+3*4", 0, 14},
      {"mov %1,3:mov %%1,7", 3, 7},  // the target number is a number term
      {"mov3 %10,1,2,3", 10, 1},
      {"mov3 %10,1,2,3", 12, 3},
      {"mov10 %0,1,2,3,4,5,6,7,8,9,10", 9, 10},
      {"mov %0,5:add %0,3", 0, 8},
      {"mov %0,5:sub %0,8", 0, -3},
      {"mov %0,6:mul %0,-7", 0, -42},
      {"mov %0,65536:mul %0,65536", 0, 0},         // the high part is lost
      {"mov %0,2147483647:add %0,1", 0, INT_MIN},  // wraps like the machine
      {"mov %0,-2147483647:sub %0,2", 0, INT_MAX},
      {"mov %0,-7:div %0,2", 0, -3},  // truncates toward zero
      {"mov %0,7:mod %0,-3", 0, 1},   // the sign of the dividend
      {"mov %0,-7:mod %0,3", 0, -1},
      {"mov %0,-2147483647:sub %0,1:mod %0,-1", 0, 0},
      {"mov %0,4:inc %0", 0, 5},
      {"dec %0", 0, -1},
      {"len %0,\"\x82\xa0\x82\xa2\"", 0, 4},  // "あい": bytes, not characters
      {"len %0,\"\"", 0, 0},
      {"atoi %0,\"  12ab\"", 0, 12},
      {"atoi %0,\"-5\"", 0, -5},
      {"atoi %0,\"x\"", 0, 0},
      {"cmp %0,\"a\",\"b\"", 0, -1},
      {"cmp %0,\"b\",\"a\"", 0, 1},
      {"cmp %0,\"abc\",\"abc\"", 0, 0},
      {"mov $1,\"ab\":cmp %0,$1,\"abc\"", 0, -1},
      {"rnd2 %0,5,5", 0, 5},
      {"rnd %0,1", 0, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    Run(c.script);
    EXPECT_EQ(Num(c.variable), c.expected) << c.script;
  }
}

TEST_F(VariableCommandTest, StringResults) {
  struct Case {
    const char* script;
    int variable;
    const char* expected;
  } cases[] = {
      {"mov $0,\"abc\"", 0, "abc"},
      {"mov $0,\"a\":add $0,\"b\"", 0, "ab"},
      {"mov $0,\"a\":add $0,$0", 0, "aa"},
      {"itoa $0,-12", 0, "-12"},
      {"itoa $0,0", 0, "0"},
      {"itoa $0,-2147483647-1", 0, "-2147483648"},
      {"mid $0,\"abcdef\",2,3", 0, "cde"},
      {"mid $0,\"abc\",5,1", 0, ""},
      {"mid $0,\"abc\",1,10", 0, "bc"},
      {"mid $0,\"abc\",1,0", 0, ""},
      {"mid $0,\"abc\",-1,2", 0, "a"},               // bytes before the text do not exist
      {"mov $0,\"hello\":mid $0,$0,1,3", 0, "ell"},  // the source may be the target
      // Texts are read in place: a target that is also the source, a longer
      // text than the variable's storage holds, and a source changed later.
      {"mov $0,\"abcdefghijklmnopqrstu\":add $0,$0", 0, "abcdefghijklmnopqrstuabcdefghijklmnopqrstu"},
      {"mov $0,\"abcdefghijklmnopqrstu\":mov $0,$0", 0, "abcdefghijklmnopqrstu"},
      {"mov $1,\"x\":mov $0,$1:mov $1,\"y\"", 0, "x"},
      {"stralias greeting,\"hi\":mov $0,greeting", 0, "hi"},
  };
  for (const Case& c : cases) {
    Fresh();
    Run(c.script);
    EXPECT_EQ(Str(c.variable), c.expected) << c.script;
  }
}

TEST_F(VariableCommandTest, LimitedAndUnlimitedStores) {
  Fresh();
  Run("intlimit 5,0,10\nmov %5,10\ninc %5");
  EXPECT_EQ(Num(5), 10);
  Run("mov %5,-4");
  EXPECT_EQ(Num(5), 0);
  Run("len %5,\"abcdefghijklmnop\"");
  EXPECT_EQ(Num(5), 16);  // len is not limited
  Run("atoi %5,\"99\"");
  EXPECT_EQ(Num(5), 99);
  Run("cmp %5,\"a\",\"a\":mov %6,1");  // any limited store limits every variable
  EXPECT_EQ(Num(5), 0);
  Run("mov3 %4,50,60,70");
  EXPECT_EQ(Num(5), 10);
  EXPECT_EQ(Num(6), 70);
}

TEST_F(VariableCommandTest, Arrays) {
  Fresh();
  Run("dim ?0[2][2]\nmovl ?0[1],7,8,9\nmov %0,?0[1][0]\nmov %1,?0[1][2]\nmov ?0[0][1],5\n"
      "mov %2,?0[0][1]");
  EXPECT_EQ(Num(0), 7);
  EXPECT_EQ(Num(1), 9);
  EXPECT_EQ(Num(2), 5);
  Fresh();
  Run("intlimit 0,0,3\ndim ?1[1]\nmov ?1[1],100\nmovl ?1,50,60\nmov %1,?1[1]");
  EXPECT_EQ(Num(1), 60);  // array stores are not limited
}

TEST_F(VariableCommandTest, AliasesAndGlobals) {
  Fresh();
  Run("numalias ten,10\nmov %0,ten*2\nglobalon");
  EXPECT_EQ(Num(0), 20);
  EXPECT_EQ(in.vars.globalOn, 1);
  ExpectError("numalias a,1\nnumalias a,2", "エラー", "数字エイリアスaが二重定義されています。");
}

TEST_F(VariableCommandTest, RandomValuesStayInRange) {
  // Counts how often each value comes up in ?0 (rnd 0..5) and ?1 (rnd2 -3..3);
  // a value outside the range is a subscript error.
  Fresh();
  Run("dim ?0[5]\ndim ?1[6]\nfor %9=1 to 2000\nrnd %0,6\nmov %2,?0[%0]\n"
      "mov ?0[%0],%2+1\nrnd2 %1,-3,3\nmov %3,?1[%1+3]\nmov ?1[%1+3],%3+1\nnext",
      10000000);
  for (int i = 0; i < 6; ++i) EXPECT_GT(in.vars.arrays[0].data[i], 200) << i;
  for (int i = 0; i < 7; ++i) EXPECT_GT(in.vars.arrays[1].data[i], 150) << i;
  // The widest range does not overflow.
  Fresh();
  Run("rnd2 %0,-2147483647-1,2147483647");
  EXPECT_GE(Num(0), INT_MIN);
}

TEST_F(VariableCommandTest, ErrorsNameTheCommand) {
  struct Case {
    const char* script;
    const char* title;
    const char* message;
  } cases[] = {
      {"mov 0,1", "構文エラー", "movの第一引数は数字／文字変数／配列です。"},
      {"mov3 $0,1,2,3", "構文エラー", "mov3の第一引数は数字変数です。"},
      {"mov7 0,1,2,3,4,5,6,7", "構文エラー", "mov7の第一引数は数字変数です。"},
      {"mov3 %0,1,2", "構文エラー", "コンマが必要なところにコンマが有りません。"},
      {"mov3 %4094,1,2,3", "エラー", "数字変数%4096は範囲外です（0～4095）。"},
      {"movl %0,1", "エラー", "movlの第一引数は?数字です。"},
      {"dim ?0[2][2]\nmovl ?0[1],7,8", "構文エラー", "コンマが必要なところにコンマが有りません。"},
      {"add 0,1", "構文エラー", "addの第一引数は数字／文字変数です。"},
      {"add %0,$1", "構文エラー", "数字がくるべきところに数字がありません。"},
      {"sub $0,1", "構文エラー", "subの第一引数は数字変数です。"},
      {"mul $0,1", "構文エラー", "mulの第一引数は数字変数です。"},
      {"div $0,1", "構文エラー", "divの第一引数は数字変数です。"},
      {"mod $0,1", "構文エラー", "modの第一引数は数字変数です。"},
      {"div %0,0", "０除算エラー", "０で除算しました。"},
      {"mod %0,0", "０除算エラー", "０で剰余演算しました。"},
      {"mov %0,-2147483647-1:div %0,-1", "エラー", "除算の結果が数値の範囲を超えました。"},
      {"inc $0", "構文エラー", "incの引数は数字変数です。"},
      {"dec $0", "構文エラー", "decの引数は数字変数です。"},
      {"rnd $0,1", "構文エラー", "rndの第一引数は数字変数です。"},
      {"rnd %0,0", "エラー", "rndの第二引数は1以上の数です。（指定値0）"},
      {"rnd %0,-5", "エラー", "rndの第二引数は1以上の数です。（指定値-5）"},
      {"rnd2 $0,1,2", "構文エラー", "rnd2の第一引数は数字変数です。"},
      {"rnd2 %0,5,4", "エラー", "rnd2の第三引数は第二引数以上の数です。（指定値5,4）"},
      {"itoa %0,1", "構文エラー", "itoaの第一引数は文字変数です。"},
      {"atoi $0,\"1\"", "構文エラー", "atoiの第一引数は数字変数です。"},
      {"len $0,\"1\"", "構文エラー", "lenの第一引数は数字変数です。"},
      {"mid %0,\"a\",0,1", "構文エラー", "midの第一引数は文字変数です。"},
      {"cmp $0,\"a\",\"b\"", "構文エラー", "cmpの第一引数は数字変数です。"},
      {"dim %0", "エラー", "Dim文の第一引数は~数字です。"},
      {"intlimit 4096,0,1", "エラー", "数字変数%4096は範囲外です（0～4095）。"},
      {"intlimit -1,0,1", "エラー", "数字変数%-1は範囲外です（0～4095）。"},
      // A text doubled in a loop stops at 16 MB instead of exhausting memory.
      {"mov $3,\"a\"\nfor %0=1 to 40\nadd $3,$3\nnext", "エラー",
       "文字列変数$3が長すぎます（最大16777216バイト）。"},
  };
  for (const Case& c : cases) ExpectError(c.script, c.title, c.message);
}

TEST_F(VariableCommandTest, AddBuildsTextsUpTo16MB) {
  Fresh();
  Run("mov $0,\"a\"\nfor %0=1 to 24\nadd $0,$0\nnext");
  EXPECT_EQ(Str(0).size(), 16u * 1024 * 1024);
  FatalError error = RunError("add $0,\"b\"");
  EXPECT_EQ(error.title, "エラー");
  EXPECT_EQ(Str(0).size(), 16u * 1024 * 1024);  // nothing appended
}

// All strings together have a budget (256 MB; 100 bytes here): a store
// or a text segment that would pass it is an error, and nothing is stored.
// Replacing a text counts only the difference; cleared variables free
// their share.
TEST_F(VariableCommandTest, StringsTogetherStayWithinTheirBudget) {
  const std::string forty(40, 'x');
  const std::string setUp = "mov $1,\"" + forty + "\"\nmov $2,$1\n";  // 80 bytes held
  struct Case {
    std::string script;
    bool refused;
  } cases[] = {
      {setUp + "mov $3,\"" + std::string(20, 'y') + "\"", false},  // exactly 100
      {setUp + "mov $3,\"" + std::string(21, 'y') + "\"", true},
      {setUp + "mov $1,$2\nmov $2,$1", false},  // same size again
      {setUp + "add $1,\"" + std::string(21, 'y') + "\"", true},
      {setUp + "mov $2,\"\"\nmov $3,$1", false},  // $2 freed its 40
      {setUp + "mov $2,\"\"\nmov $4,$1\nmov $3,\"" + std::string(21, 'y') + "\"", true},
      {setUp + "「$1」", true},  // text segment of 40 + 4
      {"mov $1,\"" + forty + "\"\n「$1」", false},
      {"mov $1,\"" + forty + "\"\n「$1$1」", true},
  };
  for (const Case& c : cases) {
    Fresh();
    in.vars.stringBudget = 100;
    if (!c.refused) {
      Run(c.script);
      continue;
    }
    std::string held = Str(3);
    FatalError error = RunError(c.script);
    EXPECT_EQ(error.title, "エラー") << c.script;
    EXPECT_EQ(error.message, "文字列変数と表示文の合計が大きすぎます（最大100バイト）。") << c.script;
    EXPECT_EQ(Str(3), held) << c.script;
  }
}

// A stale running count (strings stored behind its back, as a loaded file
// does) never refuses a store that fits.
TEST_F(VariableCommandTest, TheStringBudgetRecountsBeforeItRefuses) {
  Fresh();
  in.vars.stringBudget = 100;
  in.vars.stringBytes = 1000;  // far too high
  Run("mov $1,\"" + std::string(90, 'z') + "\"");
  EXPECT_EQ(in.vars.stringBytes, 90u);
}

TEST_F(VariableCommandTest, AnErrorStoresNothing) {
  Fresh();
  FatalError error = RunError("mov3 %0,1,2,x");
  EXPECT_EQ(error.message, "数字がくるべきところに数字がありません。");
  EXPECT_EQ(Num(0), 0);
  EXPECT_EQ(Num(1), 0);
}

}  // namespace
}  // namespace qandor::test
