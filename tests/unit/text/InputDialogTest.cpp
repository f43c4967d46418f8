/*
 * Tests the input dialog at three levels: the check that refuses an answer, the reading of a
 * number, and the loop that questions the player. In the loop tests a queue of answers stands in
 * for the player, and the platform copies the dialog at each poll. Literals here are Shift-JIS at
 * run time, while the dialog holds UTF-8, hence the SjisToUtf8 calls.
 */
#include "text/InputDialog.h"

#include <gtest/gtest.h>

#include <deque>

#include "../script/ScriptFixture.h"
#include "platform/Encoding.h"

namespace qandor {
namespace {

struct RefusalCase {
  const char* answer;
  int maxLength;
  bool fullWidth;
  const char* refusal;
};

TEST(InputDialogTest, RefusesWhatTheDialogForbids) {
  // The limit counts bytes: five あ take 10 and fit, a sixth makes 12. Under kNumberInput a digit
  // rule applies instead, which passes the empty answer and takes a minus only in front.
  const RefusalCase cases[] = {
      {"あいうえお", 10, true, ""},
      {"あいうえおか", 10, true, "文字列が長すぎます。"},
      {"あa", 10, true, "全て全角文字で入力してください。"},
      {"aあ", 10, true, "全て全角文字で入力してください。"},
      {"abc", 10, false, ""},
      {"", 10, false, "文字列を入力してください。"},
      {"abc", 2, false, "文字列が長すぎます。"},
      {"abc", -5, false, ""},  // compared as unsigned: no limit
      {"-12", kNumberInput, false, ""},
      {"", kNumberInput, false, ""},
      {"0042", kNumberInput, false, ""},
      {"1-2", kNumberInput, false, "数値を入力してください。"},
      {"1a", kNumberInput, false, "数値を入力してください。"},
      {"１２", kNumberInput, false, "数値を入力してください。"},  // full-width digits
      {"+1", kNumberInput, false, "数値を入力してください。"},
  };
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(InputRefusal(c.answer, c.maxLength, c.fullWidth), c.refusal) << c.answer;
  }
}

TEST(InputDialogTest, NumberAnswersKeepTheirSignAndStayInRange) {
  EXPECT_EQ(NumberOfAnswer("-12"), -12);
  EXPECT_EQ(NumberOfAnswer(""), 0);
  EXPECT_EQ(NumberOfAnswer("-"), 0);
  EXPECT_EQ(NumberOfAnswer("0042"), 42);
  EXPECT_EQ(NumberOfAnswer("99999999999999999999"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int.
  EXPECT_EQ(NumberOfAnswer("-99999999999999999999"), -2147483647 - 1);
}

// A platform whose input dialog gives the queued answers (OK with the
// text), then has no answer. `shown` records the dialog as each answer
// found it.
class DialogPlatform : public test::FakePlatform {
 public:
  std::deque<std::string> answers;
  std::vector<DialogState> shown;
  int opened = 0;
  void OpenDialog(const DialogState&) override { ++opened; }
  DialogAction PollDialog(DialogState& dialog) override {
    // Copied before the answer overwrites the text, so the second entry shows what the first
    // answer left in the dialog.
    shown.push_back(dialog);
    if (answers.empty()) return DialogAction::Unanswered;
    dialog.textUtf8 = answers.front();
    answers.pop_front();
    return DialogAction::Ok;
  }
};

class AskPlayerTest : public ::testing::Test {
 protected:
  DialogPlatform platform;
  Interpreter in{platform};
};

TEST_F(AskPlayerTest, AsksAgainAfterARefusalWithTheRefusedText) {
  platform.answers = {SjisToUtf8("あいうえおか"), SjisToUtf8("あい")};
  InputQuestion question{"名前は？", "", 10, true};
  EXPECT_EQ(AskPlayer(in, question), "あい");
  ASSERT_EQ(platform.shown.size(), 2u);
  EXPECT_EQ(platform.opened, 1);  // the dialog stays open over the refusal
  EXPECT_EQ(platform.shown[0].titleUtf8, SjisToUtf8("文字列入力"));
  EXPECT_EQ(platform.shown[1].textUtf8, SjisToUtf8("あいうえおか"));
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0], SjisToUtf8("文字列が長すぎます。"));
}

TEST_F(AskPlayerTest, CancellingGivesTheDefaultText) {
  InputQuestion question{"あだ名は？", "ハル", 10, false};
  EXPECT_EQ(AskPlayer(in, question), "ハル");
}

TEST_F(AskPlayerTest, ADialogThatIsNeverAnsweredEndsTheRunInsteadOfHanging) {
  InputQuestion question{"名前は？", "", 8, false};
  // Nothing is queued and the default text is empty, which text mode refuses, so there is no
  // answer to fall back on.
  EXPECT_THROW(AskPlayer(in, question), FatalError);
  EXPECT_EQ(platform.opened, 1);
}

TEST_F(AskPlayerTest, NumberModeHasItsTitleAndTakesTheEmptyAnswer) {
  InputQuestion question{"年は？", "", kNumberInput, false};
  EXPECT_EQ(AskPlayer(in, question), "");
  EXPECT_EQ(platform.shown.at(0).titleUtf8, SjisToUtf8("数値入力"));
  EXPECT_TRUE(platform.shown.at(0).numbersOnly);
}

TEST_F(AskPlayerTest, KeepsAtMostTheFieldsBytesWithoutSplittingACharacter) {
  // 1 + 200 * 2 = 401 bytes, under the limit of 1000, so the text is cut and not refused. The
  // single first byte makes the 127th あ end at exactly 255.
  std::string longText = "a";
  for (int i = 0; i < 200; ++i) longText += "あ";
  platform.answers = {SjisToUtf8(longText)};
  InputQuestion question{"", "", 1000, false};
  const std::string answer = AskPlayer(in, question);
  EXPECT_EQ(answer.size(), 255u);
  EXPECT_EQ(answer, longText.substr(0, 255));
}

}  // namespace
}  // namespace qandor
