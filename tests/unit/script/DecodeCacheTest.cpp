// Statements and numeric arguments run again are not read again: what the
// cache could get wrong. Each script runs its statements several times, so
// that later runs use what the first ones kept (an argument from its third
// run on, a whole `mov`, `add`, `if` or `notif` from its fifth).
#include <gtest/gtest.h>

#include <string>

#include "../commands/CommandFixture.h"
#include "script/Expressions.h"

namespace qandor::test {
namespace {

class DecodeCacheTest : public CommandTest {
 protected:
  // Whole statements from the second run of a kept command, so that loops of
  // six rounds use them.
  DecodeCacheTest() { in.script.runsBeforeKeepingStatements = 2; }

  // The error of `body`, run once as usual and once with every reading done
  // anew (the debug window keeps nothing); both must report the same.
  FatalError SameErrorBothWays(const std::string& body) {
    FatalError cached = RunError(body);
    in.vars = VariableState();
    in.script.callDepth = 0;
    in.script.debugWindowOpen = 1;
    FatalError read = RunError(body);
    in.script.debugWindowOpen = 0;
    EXPECT_EQ(cached.title, read.title) << body;
    EXPECT_EQ(cached.message, read.message) << body;
    EXPECT_EQ(SjisToUtf8(cached.composed), SjisToUtf8(read.composed)) << body;
    return cached;
  }
};

TEST_F(DecodeCacheTest, ValuesAreReadAtEveryRun) {
  Run("dim ?0[5]\n"
      "for %1=0 to 5\n"
      "mov ?0[%1],%1*%1+%2\n"
      "mov %2,%1 mod 2\n"
      "next\n"
      "for %1=0 to 5:add %3,?0[%1]:next\n"
      "numalias step,3\n"
      "for %1=1 to 4:add %4,step*%1-(%1+1)/2:next");
  // ?0 = 0, 1, 5, 9, 17, 25 (the square plus the parity of the round before)
  EXPECT_EQ(Num(3), 0 + 1 + 5 + 9 + 17 + 25);
  EXPECT_EQ(Num(4), (3 - 1) + (6 - 1) + (9 - 2) + (12 - 2));
}

// Errors that depend on values, met only at a later run of their statement:
// the same title, message, location and context lines as a first reading.
TEST_F(DecodeCacheTest, ErrorsAtLaterRunsMatchAFirstReading) {
  struct Case {
    const char* body;
    const char* message;
    int rounds;  // rounds done before the error (%9)
  } cases[] = {
      {"for %1=2 to 0 step -1\ninc %9:mov %2,10/%1+1\nnext", "０で除算しました。", 3},
      {"for %1=2 to 0 step -1\ninc %9:mov %2,(10 mod %1)\nnext", "０で除算しました。", 3},
      {"mov %1,4093\nfor %3=1 to 5\ninc %9:mov %2,%%1 + 1:add %1,1\nnext",
       "数字変数%4096は範囲外です（0～4095）。", 4},
      {"dim ?0[2]\nfor %1=0 to 5\ninc %9:mov %2,?0[%1]*2\nnext",
       "配列の添字が宣言された範囲を超えています（第1次元 最大値2 指定値3）", 4},
      {"dim ?0[0]:dim ?1[0]:dim ?2[0]\nfor %1=0 to 5\ninc %9:mov %2,?%1[0]\nnext",
       "未宣言の配列変数を使いました。", 4},
      {"dim ?0[2]\ndim ?1[3]\nfor %1=0 to 3\ninc %9:mov %2,?0[?1[%1]+%1] - 1\nnext",
       "配列の添字が宣言された範囲を超えています（第1次元 最大値2 指定値3）", 4},
      {"mov %1,-2147483645\nfor %3=1 to 5\ninc %9:mov %2,%1/-1:sub %1,1\nnext",
       "除算の結果が数値の範囲を超えました。", 4},
      {"for %1=2 to 0 step -1\ninc %9:if 10/%1 > 1 mov %2,1\nnext", "０で除算しました。", 3},
      {"for %1=2 to 0 step -1\ninc %9:notif 1 > 10 mod %1 mov %2,1\nnext", "０で除算しました。", 3},
      // Met by whole statements kept in the rounds before.
      {"for %1=5 to 0 step -1\ninc %9:mov %2,10/%1+1\nnext", "０で除算しました。", 6},
      {"for %1=5 to 0 step -1\ninc %9:add %2,10 mod %1\nnext", "０で除算しました。", 6},
      {"for %1=5 to 0 step -1\ninc %9:if 10/%1 > 1 mov %2,1\nnext", "０で除算しました。", 6},
      {"for %1=5 to 0 step -1\ninc %9:notif 1 > 10 mod %1 mov %2,1\nnext", "０で除算しました。", 6},
      {"dim ?0[4]\nfor %1=0 to 7\ninc %9:add %2,?0[%1]\nnext",
       "配列の添字が宣言された範囲を超えています（第1次元 最大値4 指定値5）", 6},
      {"mov %1,4090\nfor %3=1 to 9\ninc %9:if %%1 > 0 mov %2,1\nadd %1,1\nnext",
       "数字変数%4096は範囲外です（0～4095）。", 7},
      {"for %1=5 to 0 step -1\ninc %9:sub %2,7/%1\nnext", "０で除算しました。", 6},
      {"*deeper\ninc %9\ngosub *deeper", "gosub文のせいでスタックが溢れました。", 1001},
      {"dim ?0[4]\nfor %1=0 to 7\ninc %9:mov ?0[%1],10/(5-%1)\nnext",
       "配列の添字が宣言された範囲を超えています（第1次元 最大値4 指定値5）", 6},
      {"dim ?0[9]\nfor %1=5 to 0 step -1\ninc %9:mov ?0[%1],10/%1\nnext", "０で除算しました。", 6},
      {"dim ?0[10]\nfor %1=5 to 0 step -1\ninc %9:mov ?0[10/%1],1\nnext", "０で除算しました。", 6},
  };
  for (const Case& c : cases) {
    in.vars = VariableState();
    in.script.callDepth = 0;
    FatalError error = SameErrorBothWays(c.body);
    EXPECT_EQ(error.message, c.message) << c.body;
    EXPECT_EQ(Num(9), c.rounds) << c.body;
  }
}

TEST_F(DecodeCacheTest, TheErrorContextEndsWhereTheReadingStopped) {
  in.vars = VariableState();
  FatalError error = RunError("for %1=6 to 0 step -1\nmov %2,5/%1 + 7\nnext");
  // The division is reported after the whole argument was read.
  const std::string ending = "line:3\n*start\n|for %1=6 to 0 step -1\n>mov %2,5/%1 + 7";
  EXPECT_TRUE(error.composed.ends_with(ending)) << SjisToUtf8(error.composed);
}

// Loop bodies and subroutine returns start in the middle of a line.
TEST_F(DecodeCacheTest, StatementsReachedInTheMiddleOfALine) {
  Run("for %1=1 to 6:add %2,%1:gosub *twice:add %3,1\nif %1>3 add %5,1\nnext\n"
      "goto *done\n"
      "*twice\nmul %4,1:add %4,2:return\n"
      "*done");
  EXPECT_EQ(Num(2), 21);
  EXPECT_EQ(Num(3), 6);
  EXPECT_EQ(Num(4), 12);
  EXPECT_EQ(Num(5), 3);
}

// A position inside a numeric argument read before reads from there.
TEST_F(DecodeCacheTest, AReadingStartsAtItsOwnPosition) {
  Load("12+3*2 ");
  for (int round = 0; round < 3; ++round) {
    in.script.position = 0;
    EXPECT_EQ(EvaluateExpression(in), 18);
    in.script.position = 1;
    EXPECT_EQ(EvaluateExpression(in), 8);
    EXPECT_EQ(in.script.position, 7);
  }
}

// A new initialisation cycle (after `definereset`) may define the aliases
// anew, in another order or not at all.
TEST_F(DecodeCacheTest, AliasesAreLookedUpAgainWhenTheirTableChanged) {
  const std::string body =
      "dim ?0[200]\nfor %1=1 to 6:mov %2,width*2+%1\nif height>%1 add %3,1\nif %1<height add %4,1\n"
      "mov ?0[width],%1\nnext";
  in.vars.numericAliases = {{"height", 5}, {"width", 10}};
  Run(body);
  EXPECT_EQ(Num(2), 26);
  EXPECT_EQ(Num(3), 4);
  EXPECT_EQ(Num(4), 4);
  EXPECT_EQ(in.vars.arrays[0].data[10], 6);
  in.vars = VariableState();
  in.vars.numericAliases = {{"width", 100}, {"height", 2}};
  Run(body);
  EXPECT_EQ(Num(2), 206);
  EXPECT_EQ(Num(3), 1);
  EXPECT_EQ(Num(4), 1);
  EXPECT_EQ(in.vars.arrays[0].data[10], 0);
  EXPECT_EQ(in.vars.arrays[0].data[100], 6);
  in.vars = VariableState();
  in.vars.numericAliases = {{"height", 5}};
  FatalError error = RunError(body);
  EXPECT_EQ(error.message, "数字がくるべきところに数字がありません。");
}

// An alias that names a variable may name one out of range in the new table:
// the error is reported where reading `%name` reports it, also by a kept
// statement and a kept comparison.
TEST_F(DecodeCacheTest, AnAliasGivenAnotherValueIsReportedWhereReadingReportsIt) {
  const char* const bodies[] = {
      "for %1=1 to 6\nmov %2,%slot\nnext",
      "for %1=1 to 6\nadd %2,%slot*2\nnext",
      "for %1=1 to 6\nif %slot>0 add %2,1\nnext",
      "for %1=1 to 6\nmov3 %2,1,%slot,3\nnext",
  };
  for (const char* body : bodies) {
    in.vars = VariableState();
    in.vars.numericAliases = {{"slot", 5}};
    in.script.callDepth = 0;
    Run(body);
    in.vars = VariableState();
    in.vars.numericAliases = {{"slot", 5000}};
    in.script.callDepth = 0;
    const FatalError kept = RunError(body);
    in.vars = VariableState();
    in.vars.numericAliases = {{"slot", 5000}};
    in.script.callDepth = 0;
    in.script.debugWindowOpen = 1;
    const FatalError read = RunError(body);
    in.script.debugWindowOpen = 0;
    EXPECT_EQ(kept.message, "数字変数%5000は範囲外です（0～4095）。") << body;
    EXPECT_EQ(SjisToUtf8(kept.composed), SjisToUtf8(read.composed)) << body;
  }
}

TEST_F(DecodeCacheTest, AnAliasDefinedAfterAFailedReadingIsFound) {
  Load("late+1 ");
  for (int round = 0; round < 2; ++round) {
    in.script.position = 0;
    try {
      EvaluateExpression(in);
      ADD_FAILURE() << "an undefined alias was read";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message, "数字がくるべきところに数字がありません。");
    }
  }
  in.vars.numericAliases.push_back({"late", 41});
  for (int round = 0; round < 3; ++round) {
    in.script.position = 0;
    EXPECT_EQ(EvaluateExpression(in), 42);
  }
}

// A script replaced by another of the same length at the same place: the
// statements and arguments of the new one are read.
TEST_F(DecodeCacheTest, ChangedScriptTextIsReadAnew) {
  struct Case {
    const char* body;
    int32_t expected;
  } cases[] = {
      {"for %9=1 to 6\nmov %1,%1+6\nnext", 36},
      {"for %9=1 to 6\nadd %1,%1*2\nnext", 0},
      {"for %9=1 to 6\nadd %1,%9 mod 2\nnext", 3},
      {"for %9=1 to 6\nadd %1,%9 mod 3\nnext", 6},
      {"for %9=1 to 6\nsub %1,%9 mod 3\nnext", -6},
      {"for %9=1 to 6\nadd %2,%9 mod 3\nnext", 0},
      {"for %9=1 to 6\nif %9<2 add %1,%9\nnext", 1},
      {"for %9=1 to 6\nif %9>2 add %1,%9\nnext", 18},
      {"for %9=1 to 6\nif %9>5 add %1,%9\nnext", 6},
      {"for %9=1 to 6\nif %9>5 add %2,%9\nnext", 0},
      {"for %9=1 to 6\nnotif %9>5 add %1,%9\nnext", 15},
      // The same jump, its label elsewhere.
      {"for %9=1 to 6\ngoto *a\n*a\nadd %1,1\nnext", 6},
      {"for %9=1 to 6\ngoto *a\nadd %1,5\n*a\nadd %1,1\nnext", 6},
      {"for %9=1 to 6\ngoto *a\n*b\nadd %1,3\n*a\nadd %1,2\nnext", 12},
      {"for %9=1 to 6\ngoto *a\n;1234567\n*a\nadd %1,1\nnext", 6},
      {"for %9=1 to 6\ngoto *a\n;1234567\n*b\nadd %1,3\n*a\nadd %1,2\nnext", 12},
  };
  for (const Case& c : cases) {
    in.vars = VariableState();
    in.script.callDepth = 0;
    Run(c.body);
    EXPECT_EQ(Num(1), c.expected) << c.body;
  }
}

// Whole statements kept from earlier rounds give what reading them anew at
// every round gives (the debug window keeps nothing).
TEST_F(DecodeCacheTest, KeptStatementsGiveWhatReadingGives) {
  const std::string longRest = "if %9>3 add %1,1 :" + std::string(100, ' ') + "add %2,1";
  const std::string bodies[] = {
      "for %9=1 to 6\nmov %1,%9*3 mod 4\nadd %2,%1\nnext",
      "for %9=1 to 6\nmov % 12 , %9 - 7\nadd %2 ,%12\nnext",
      "mov %1,2147483646\nfor %9=1 to 6\nadd %1,1\nnext",
      "for %9=1 to 6\nif %9==3 add %1,1\nif %9!=3 add %2,1\nif %9<>3 add %3,1\nnext",
      "for %9=1 to 6\nif %9<3 add %1,1\nif %9<=3 add %2,1\nif %9>3 add %3,1\n"
      "if %9>=3 add %4,1\nif %9=3 add %5,1\nnext",
      "for %9=1 to 6\nnotif %9>3 add %1,%9\nnotif %9 mod 2 == 0 add %2,1 : add %3,1\nnext",
      "for %9=1 to 6\nif %9>2 && %9<5 add %1,1\nif %9>2 & %9<5 add %2,1\nnext",
      "for %9=1 to 8\nif %9 mod 2 == 0 && %9 > 4 add %1,%9\nnext",
      "for %9=1 to 6\nif %9>2 add %1,1 ; a comment\nif %9>2 add %2,1 :add %3,%9\nnext",
      "for %9=1 to 6\nif %9>3 add %1,1\n\nif %9 mod 2 == 1 add %2,%9:if %9>4 add %3,1\nnext",
      "for %9=1 to 6\n" + longRest + "\nnext",
      "for %9=1 to 6:if %9>4 add %1,%9:next",
      "for %9=1 to 6\n*inside\nadd %1,1\nnext",
      "dim ?3[6][2]\nfor %9=1 to 6\nmov ?3[%9][%9 mod 3],%9*%9\nmov ? 3 [ 6 - %9 ][1] , %9\nadd %1,?3[%9][1]\nnext",
      "dim ?0[6]\nnumalias a,2\nfor %9=0 to 6\nmov ?0[%9],?0[(%9+6) mod 7]+a\nnext\nmov %1,?0[6]",
      "for %9=1 to 6\nsub %1,%9*2\ninc %2\ndec %3:inc % 4 :dec %5;comment\ninc %6\tnext",
      "mov %1,-2147483647\nmov %2,2147483646\nfor %9=1 to 6\ndec %1:inc %2:sub %3,-2147483647\nnext",
      "for %9=1 to 6\nif %9>3 inc %1\nnotif %9>3 dec %2:sub %3,%9\nnext",
      "*lp\ninc %1\nif %1<8 goto *lp\n*LP2 ;a comment\ninc %2:if %2 < 8 goto  *  Lp2 \n",
      "for %9=1 to 6\ngosub *sub:add %3,1\ngosub *sub ;back here\nnext\ngoto *out\n*sub\nadd %1,%9\nreturn\n*out",
      "*again\ninc %1:if %1 > 6 goto *out\nif %1 mod 2 == 1 gosub *odd\ngoto *again\n*odd\ninc %2\nreturn\n*out",
  };
  for (const std::string& body : bodies) {
    // The second run starts with what the first kept, and an empty label log.
    for (int run = 0; run < 2; ++run) {
      in.vars = VariableState();
      in.script.callDepth = 0;
      in.persist.labelLog.clear();
      Run(body);
    }
    const VariableState kept = in.vars;
    const std::vector<std::string> keptLog = in.persist.labelLog.Names();
    in.vars = VariableState();
    in.script.callDepth = 0;
    in.persist.labelLog.clear();
    in.script.debugWindowOpen = 1;
    Run(body);
    in.script.debugWindowOpen = 0;
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(kept.numbers[n], Num(n)) << "%" << n << " of " << body;
    ASSERT_EQ(kept.arrays.size(), in.vars.arrays.size()) << body;
    for (size_t a = 0; a < kept.arrays.size(); ++a) {
      EXPECT_EQ(kept.arrays[a].data, in.vars.arrays[a].data) << body;
    }
    EXPECT_EQ(keptLog, in.persist.labelLog.Names()) << body;
    in.persist.labelLog.clear();
  }
}

// With the threshold a game runs with, loops longer than it keep whole
// statements from there on.
TEST_F(DecodeCacheTest, LongLoopsKeepStatementsAtTheGamesThreshold) {
  in.script.runsBeforeKeepingStatements = ScriptState().runsBeforeKeepingStatements;
  const std::string body =
      "dim ?0[3]\n*again\ninc %9\nmov %1,%9*7 mod 11\nadd %2,%1\nif %1>5 sub %3,%1\n"
      "mov ?0[%9 mod 4],%1\nif %9<" +
      std::to_string(3 * in.script.runsBeforeKeepingStatements) + " goto *again";
  Run(body);
  const VariableState kept = in.vars;
  in.vars = VariableState();
  in.script.debugWindowOpen = 1;
  Run(body);
  in.script.debugWindowOpen = 0;
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(kept.numbers[n], Num(n)) << "%" << n;
  EXPECT_EQ(kept.arrays[0].data, in.vars.arrays[0].data);
}

TEST_F(DecodeCacheTest, KeptStatementsStoreWithinIntLimits) {
  // Each value is read before the next limited store clamps it anyway.
  Run("intlimit 1,0,10\nintlimit 3,-5,5\nfor %9=1 to 6\n"
      "add %1,3\nmov %5,%1\nmov %3,%9*-2\nadd %4,%3\ninc %1:add %6,%1\ndec %3:sub %7,%3\nnext");
  EXPECT_EQ(Num(5), 10);
  EXPECT_EQ(Num(4), -2 - 4 - 5 - 5 - 5 - 5);
  EXPECT_EQ(Num(6), 4 + 8 + 10 + 10 + 10 + 10);
  EXPECT_EQ(Num(7), 3 + 5 + 5 + 5 + 5 + 5);
}

// With the debug window open every run of a statement traces what it read.
TEST_F(DecodeCacheTest, TheDebugTraceSeesEveryReading) {
  std::string trace;
  in.script.debugTraceOutput = [&trace](const std::string& added) { trace += added; };
  Run("for %1=1 to 3\nmov %2,%1*2\nnext");  // kept before the window opens
  in.vars = VariableState();
  in.script.callDepth = 0;
  in.script.debugWindowOpen = 1;
  Run("for %1=1 to 3\nmov %2,%1*2\nnext");
  size_t reads = 0;
  for (size_t at = trace.find("命令:mov"); at != std::string::npos; at = trace.find("命令:mov", at + 1)) {
    ++reads;
  }
  EXPECT_EQ(reads, 3u);
  EXPECT_NE(trace.find("数字変数%1へアクセス：値3"), std::string::npos);
}

}  // namespace
}  // namespace qandor::test
