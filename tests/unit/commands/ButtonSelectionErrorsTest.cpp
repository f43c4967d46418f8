// Bad input to the selection and button commands ends in the error report,
// never in a write outside a table.
#include <gtest/gtest.h>

#include "CommandFixture.h"

namespace qandor::test {
namespace {

// One script and the error report it must end in. The members are plain pointers, so the text they
// point to must outlive the tests.
struct ErrorCase {
  const char* script;
  const char* title;
  const char* message;
};

// Each table row runs as a test of its own, so one failing script does not hide the others.
class ButtonSelectionErrors : public CommandTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ButtonSelectionErrors, AreReported) {
  const ErrorCase& c = GetParam();
  FatalError error = RunError(c.script);
  EXPECT_EQ(error.title, c.title) << c.script;
  EXPECT_EQ(error.message, c.message) << c.script;
}

// Gives "select" followed by count pairs of text and label, with a comma before each pair but the
// first. The two bytes of the text are one Shift-JIS character.
std::string ManyLines(int count) {
  std::string s = "select ";
  for (int i = 0; i < count; ++i) s += std::string(i ? "," : "") + "\"\x82\xa0\",*start";
  return s;
}

// One choice more than the 50 that select accepts. The string lives at namespace scope, so the
// pointer taken from it below stays valid.
const std::string kFiftyOne = ManyLines(51);
// substr(7) removes "select " with its space, so the same choices can follow csel; 21 is one above
// its maximum.
const std::string kTwentyOneCustom = "csel " + ManyLines(21).substr(7);

// Limits are tried just outside the range: sprites at -1 and 256, and a loop whose 257th button is
// one too many.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonSelectionErrors,
    ::testing::Values(
        ErrorCase{kFiftyOne.c_str(), "エラー", "選択肢が多すぎます（最大50個です）。"},
        ErrorCase{kTwentyOneCustom.c_str(), "エラー", "cselの選択肢が多すぎます（最大20個です）。"},
        ErrorCase{"selnum $1,\"a\"", "構文エラー", "selnumの第一引数は数値変数です。"},
        ErrorCase{"getcselnum 3", "構文エラー", "getcselnumの第一引数は数字変数です。"},
        ErrorCase{"selectcolor ffffff,#000000", "エラー", "selectcolorのパラメータが違います。"},
        ErrorCase{"cselgoto 0", "エラー", "cselgotoの番号0に当たる選択肢がありません。"},
        ErrorCase{"cselbtn -1,1,0,0", "エラー", "cselbtnの番号-1に当たる選択肢がありません。"},
        ErrorCase{"spbtn 256,1", "エラー", "スプライト番号256は0～255の範囲外です。"},
        ErrorCase{"spbtn2 -1,1", "エラー", "スプライト番号-1は0～255の範囲外です。"},
        ErrorCase{"exbtn 300,1,\"P1\"", "エラー", "スプライト番号300は0～255の範囲外です。"},
        ErrorCase{"for %1 = 1 to 257\nbtn %1,0,0,1,1,0,0\nnext", "エラー",
                  "ボタンが多すぎます（最大256個です）。"},
        ErrorCase{"exbtn 1,1,\"P1\"\nbtnwait %0", "エラー",
                  "exbtn命令を使ったときには必ずexbtn_d命令も必要です。"},
        ErrorCase{"btnwait 0", "構文エラー", "btnwaitの第一引数は数字変数です。"},
        ErrorCase{"selectbtnwait $0", "構文エラー", "textbtnwaitの第一引数は数字変数です。"},
        ErrorCase{"tbtnwait 0", "構文エラー", "tbtnwaitの第一引数は数字変数です。"},
        ErrorCase{"getbtntimer 0", "構文エラー", "getbtntimerの第一引数は数字変数です。"},
        ErrorCase{"isdown 0", "構文エラー", "isdownの引数は数字変数です。"}));

}  // namespace
}  // namespace qandor::test
