// The input dialog: refusals, number answers, layout numbers and asking the player again.
#include <gtest/gtest.h>

#include <deque>

#include "../script/ScriptFixture.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/ProgramExit.h"
#include "platform/Encoding.h"
#include "script/Labels.h"
#include "shell/InputDialog.h"

namespace qandor {
namespace {

struct RefusalCase {
  const char* answer;
  int maxLength;
  bool fullWidth;
  const char* refusal;
};

TEST(InputDialogTest, RefusesWhatTheDialogForbids) {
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
  EXPECT_EQ(NumberOfAnswer("-99999999999999999999"), -2147483647 - 1);
}

TEST(InputDialogTest, LayoutNumbersArePointsOnTheScreensPixelsPerInch) {
  InputLayoutNumbers numbers{1, 300, 180, 210, 24};
  const InputDialogLayout laid = LayOutInputDialog(numbers, 96);
  EXPECT_EQ(laid.windowWidth, 400);
  EXPECT_EQ(laid.windowHeight, 240);
  EXPECT_EQ(laid.field.width, 280);
  EXPECT_EQ(laid.field.height, 32);
  EXPECT_EQ(laid.button.x + laid.button.width, 373);  // 27 pixels (20 points) inside the width
  EXPECT_EQ(laid.button.y, laid.field.y);
  EXPECT_EQ(laid.button.height, 32);

  // Without the numbers: the dialog's own layout, the field where the laid
  // out one starts, the button at the right of the field.
  const InputDialogLayout own = LayOutInputDialog(InputLayoutNumbers{}, 96);
  EXPECT_EQ(own.windowWidth, 0);
  EXPECT_EQ(own.clientWidth, 341);
  EXPECT_EQ(own.clientHeight, 80);
  EXPECT_EQ(own.field.x, laid.field.x);
  EXPECT_EQ(own.field.y, laid.field.y);
  EXPECT_GT(own.button.x, own.field.x + own.field.width);
  EXPECT_LE(own.button.x + own.button.width, own.clientWidth);
  // Twice the pixels per inch, twice the pixels.
  EXPECT_EQ(LayOutInputDialog(numbers, 192).windowWidth, 800);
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
  WiredInterpreter in{platform};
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
  EXPECT_THROW(AskPlayer(in, question), FatalError);
  EXPECT_EQ(platform.opened, 1);
}

TEST_F(AskPlayerTest, NumberModeHasItsTitleAndTakesTheEmptyAnswer) {
  InputQuestion question{"年は？", "", kNumberInput, false};
  EXPECT_EQ(AskPlayer(in, question), "");
  EXPECT_EQ(platform.shown.at(0).titleUtf8, SjisToUtf8("数値入力"));
  EXPECT_TRUE(platform.shown.at(0).numbersOnly);
}

// Each input command sets the layout or goes back to the dialog's own; the
// version item's number input keeps what the last command set.
TEST_F(AskPlayerTest, TheInputCommandsGiveTheDialogTheirLayout) {
  platform.answers = {"a", "1", "b"};
  const std::string text =
      "*start\ninputstr $0,\"p\",10,0,300,180,210,24\ninputnum %0,\"q\"\n"
      "input $1,\"r\",\"d\",10,0 , 150,90,100,12\nend\n";
  in.script.text = text;
  in.script.numberedText = 1;
  in.script.fileEndOffsets.fill(kMissingFileEnd);
  in.script.fileEndOffsets[0] = static_cast<int32_t>(text.size());
  CollectLabels(in);
  JumpToLabel(in, "start");
  try {
    RunMainLoop(in, 0);
  } catch (const ProgramExit&) {
  }
  ASSERT_EQ(platform.shown.size(), 3u);
  EXPECT_EQ(platform.shown[0].inputLayout.windowWidth, 400);
  EXPECT_EQ(platform.shown[0].inputLayout.field.height, 32);
  EXPECT_EQ(platform.shown[1].inputLayout.windowWidth, 0);
  EXPECT_EQ(platform.shown[2].inputLayout.windowWidth, 200);
  EXPECT_EQ(platform.shown[2].inputLayout.field.width, 133);
  EXPECT_EQ(in.vars.strings[0], "a");
  EXPECT_EQ(in.vars.numbers[0], 1);
  EXPECT_EQ(in.vars.strings[1], "b");
  EXPECT_EQ(in.text.inputLayout.dialogHeight, 90);
}

TEST_F(AskPlayerTest, KeepsAtMostTheFieldsBytesWithoutSplittingACharacter) {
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
