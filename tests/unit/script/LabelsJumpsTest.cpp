// Labels and jumps: collection, goto, gosub, return, tablegoto, skip, jumpf, jumpb.
#include "ScriptFixture.h"
#include "app/MainLoop.h"
#include "script/Dispatch.h"
#include "script/Labels.h"
#include "script/ScriptLoader.h"

namespace qandor::test {
namespace {

using LabelTest = ScriptTest;

// Loads small scripts, runs them and checks where labels and jumps lead, judged by the text lines
// collected in `transcript`, the script position and the call stack. Load also collects the
// labels, so a jump can follow it directly, while LabelPosition looks a label up in that table by
// its exact stored, lower-case name and gives -1 when there is none. A run that goes well still
// ends in a FatalError, the one for reaching the end of the script. Tests that run several scripts
// clear `transcript` before a run whose lines they compare.
int32_t LabelPosition(const Interpreter& in, const std::string& name) {
  for (const Label& label : in.script.labels) {
    if (label.name == name) return label.position;
  }
  return -1;
}

TEST_F(LabelTest, CollectsLabelsAtLineStartsOnly) {
  Load("*Start\n  *two  :text\nmov %0,1:*notalabel\n;*comment\n*last");
  ASSERT_EQ(in.script.labels.size(), 3u);
  const std::string& text = in.script.text;
  EXPECT_EQ(LabelPosition(in, "start"), static_cast<int32_t>(text.find("  *two")));
  // A label's position lies after its name and the blanks behind it, but the ':' is kept. For a
  // label alone on its line, as with *start, it is the beginning of the next line.
  EXPECT_EQ(LabelPosition(in, "two"), static_cast<int32_t>(text.find(":text")));
  // A label on the last line has a position equal to the text size, so code that jumps must accept
  // a position with no byte behind it.
  EXPECT_EQ(LabelPosition(in, "last"), static_cast<int32_t>(text.size()));
  EXPECT_EQ(in.script.position, 0);
}

TEST_F(LabelTest, DuplicateLabelIsReportedDuringCollection) {
  FatalError error = ExpectFatal([&] { Load("*a\n*b\n*A\n"); });
  EXPECT_EQ(error.title, "エラー");
  EXPECT_EQ(error.message, "ラベル*aの多重定義です。");
  EXPECT_NE(error.composed.find("0.txt line:3"), std::string::npos);
}

TEST_F(LabelTest, LabelTableHoldsTenThousand) {
  std::string text;
  // Fills the table exactly to kMaxLabels, which is accepted; the single label added below is the
  // first to fail.
  for (int i = 0; i < kMaxLabels; ++i) text += "*l" + std::to_string(i) + "\n";
  Load(text);
  EXPECT_EQ(in.script.labels.size(), static_cast<size_t>(kMaxLabels));
  FatalError error = ExpectFatal([&] { Load(text + "*more\n"); });
  EXPECT_EQ(error.message, "ラベルが5000を超えました。");
}

TEST_F(LabelTest, JumpsIgnoreCaseAndFillTheLabelLog) {
  Load("*start\n*Sub/Dir\n");
  JumpToLabel(in, "START");
  EXPECT_EQ(in.script.position, LabelPosition(in, "start"));
  EXPECT_TRUE(FindLabel(in, "Start"));
  EXPECT_FALSE(FindLabel(in, "nosuch"));
  // The jump itself made this entry. The log holds names in upper case with '\' as separator, so
  // the two spellings of sub/dir added next become one entry.
  EXPECT_EQ(in.persist.labelLog, std::vector<std::string>{"START"});
  AddToLabelLog(in, "sub/dir");
  AddToLabelLog(in, "SUB\\DIR");
  EXPECT_EQ(in.persist.labelLog, (std::vector<std::string>{"START", "SUB\\DIR"}));
  EXPECT_TRUE(LabelLogHolds(in, "Sub/Dir"));

  FatalError error = ExpectFatal([&] { JumpToLabel(in, "NoSuch"); });
  EXPECT_EQ(error.title, "ラベルエラー");
  // The message keeps the spelling the caller passed, not the lower-cased form used for the
  // search.
  EXPECT_EQ(error.message, "ラベル*NoSuchは存在しません");
}

TEST_F(LabelTest, GotoGosubAndReturn) {
  // The return resumes right behind the gosub's label, in the middle of that line, so あと is still
  // shown before the goto runs.
  Load("*start\ngosub *sub:あと\ngoto *end\n*sub\n中\nreturn\n*end\n終\n");
  FatalError error = RunFromStart();
  EXPECT_EQ(error.message, "ファイルの終端に達しました。");
  EXPECT_EQ(transcript, (std::vector<std::string>{"中", "あと", "終"}));
  EXPECT_EQ(in.script.callDepth, 0);
}

TEST_F(LabelTest, ReturnLeavesLoopsInsideTheSubroutine) {
  // A loop frame (four entries, body position negated) above the return
  // position belongs to a loop the subroutine is left from.
  Load("*start\n");
  PushReturnPosition(in, 5, "overflow");
  // The negative last entry is what marks a loop frame. Popping sees -30, drops all four entries
  // and then takes 5, which leaves the depth at 0.
  for (int32_t entry : {0, 10, 1, -30}) PushReturnPosition(in, entry, "overflow");
  EXPECT_EQ(PopReturnPosition(in), 5);
  EXPECT_EQ(in.script.callDepth, 0);
}

TEST_F(LabelTest, StackErrors) {
  Load("*start\nreturn\n");
  FatalError error = RunFromStart();
  EXPECT_EQ(error.title, "スタックエラー");
  EXPECT_EQ(error.message, "returnとgosub文が正しく対応していません。");

  // The subroutine calls itself and never returns, so each pass adds one entry until the stack is
  // full.
  Load("*start\ngosub *start\n");
  error = RunFromStart(100000);
  EXPECT_EQ(error.message, "gosub文のせいでスタックが溢れました。");
  EXPECT_EQ(in.script.callDepth, kCallStackSize);  // the 1000th gosub was accepted

  in.script.callDepth = kCallStackSize;
  // The overflow message comes from the caller, so the same full stack is reported under the name
  // of the command that pushed.
  error = ExpectFatal([&] { PushReturnPosition(in, 1, "textgosub処理のせいでスタックが溢れました。"); });
  EXPECT_EQ(error.message, "textgosub処理のせいでスタックが溢れました。");
}

TEST_F(LabelTest, TableGotoPicksTheNthLabel) {
  const char* script = "*start\ntablegoto %0,*a,*b,*c\n*a\n1\ngoto *e\n*b\n2\ngoto *e\n*c\n3\n*e\n";
  struct Case {
    int32_t n;
    const char* shown;
  };
  // Counting starts at 0, and a negative number picks the first label. The number 3 is beyond the
  // three labels: the reader looks for a comma after *c and reports that it is missing.
  for (Case c : {Case{0, "1"}, Case{1, "2"}, Case{2, "3"}, Case{-1, "1"}}) {
    Load(script);
    transcript.clear();
    in.vars.numbers[0] = c.n;
    RunFromStart();
    EXPECT_EQ(transcript, std::vector<std::string>{c.shown}) << c.n;
  }
  Load(script);
  in.vars.numbers[0] = 3;
  FatalError error = RunFromStart();
  EXPECT_EQ(error.message, "コンマが必要なところにコンマが有りません。");
}

TEST_F(LabelTest, SkipMovesByLines) {
  struct Case {
    const char* script;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"*start\nskip 2\n1\n2\n3\n", {"2", "3"}},
      {"*start\nskip 1\n1\n", {"1"}},
      {"*start\nskip 0:1\n", {"1"}},
      {"*start\ngoto *go\n2\ngoto *end\n*go\nskip -3\n*end\n", {"2"}},
      {"*start\ngoto *go\n2\ngoto *end\n*go\nskip -3 \n*end\n", {"2"}},
      {"*start\ngoto *go\n\n\ngoto *end\n*go\nskip -2\n*end\n", {}},
  };
  for (const Case& c : cases) {
    Load(c.script);
    transcript.clear();
    RunFromStart();
    EXPECT_EQ(transcript, c.shown) << c.script;
  }
  for (const char* script : {"*start\nskip 5\n1\n", "*start\nskip -2\n", "skip -1\n*start\n"}) {
    Load(script);
    // The script that begins with skip has it in front of *start, so it is run from position 0;
    // starting at *start would pass the skip by.
    FatalError error = (std::string(script).rfind("skip", 0) == 0) ? ExpectFatal([&] { RunMainLoop(in, 0); })
                                                                   : RunFromStart();
    EXPECT_EQ(error.title, "構文エラー") << script;
    EXPECT_EQ(error.message, "SKIPがスクリプトの範囲を飛び出しました。") << script;
  }
}

TEST_F(LabelTest, JumpfAndJumpbFindTheTildeMark) {
  Load("*start\njumpf\n飛ばす\n~見える\n");
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{"見える"});

  // The first goto passes over the marked line, so "2" can only appear if jumpb goes back to it.
  Load("*start\ngoto *a\n~2\ngoto *end\n*a\njumpb\n*end\n");
  transcript.clear();
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{"2"});

  Load("*start\njumpf\n");
  EXPECT_EQ(RunFromStart().message, "jumpf命令が~を見つけられませんでした。");
  Load("*start\njumpb\n");
  EXPECT_EQ(RunFromStart().message, "jumpb命令が~を見つけられませんでした。");
}

// "ミ" is 0x83 0x7E and "×" 0x81 0x7E: their trail byte is the code of '~'.
TEST_F(LabelTest, JumpfAndJumpbStepOverTwoByteCharacters) {
  struct Case {
    const char* script;
    std::vector<std::string> shown;
  };
  // A plain search for the byte 0x7E would stop inside ミ or ×. In "ミ×ミ~" that byte occurs four
  // times and only the fourth is a mark. Searching backwards has the same trap, since a byte alone
  // does not tell whether it is a trail byte.
  const Case cases[] = {
      {"*start\njumpf\nミ見えない\n~見える\n", {"見える"}},
      {"*start\njumpf\n×見えない\n~見える\n", {"見える"}},
      {"*start\njumpf:ミ×ミ~見える\n", {"見える"}},
      {"*start\ngoto *a\n~戻った\ngoto *end\n*a\nミ×\njumpb\n*end\n", {"ミ×", "戻った"}},
      {"*start\ngoto *a\n~戻った\ngoto *end\n*a\nmov $0,\"ミ\":jumpb\n*end\n", {"戻った"}},
  };
  for (const Case& c : cases) {
    Load(c.script);
    transcript.clear();
    RunFromStart(200);
    EXPECT_EQ(transcript, c.shown) << c.script;
  }
}

TEST_F(LabelTest, JumpbFindsNoMarkInATrailByte) {
  // Taking the trail byte of × for a mark would continue just behind it, reach jumpb again and
  // loop instead of reporting the error.
  Load("*start\nミ×\njumpb\n");
  EXPECT_EQ(RunFromStart(200).message, "jumpb命令が~を見つけられませんでした。");
}

TEST_F(LabelTest, ReturnFromATextSubroutineFinishesTheWait) {
  Load("*start\nreturn\n");
  // The state of a running text subroutine is set by hand. Its return position is the end of the
  // text, so after return shows the pending wait, recorded as "\", the run has nothing left to do.
  in.script.textSubroutineActive = 1;
  in.script.textSubroutineWaitKind = 1;
  PushReturnPosition(in, static_cast<int32_t>(in.script.text.size()), "overflow");
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{"\\"});
  EXPECT_EQ(in.script.textSubroutineActive, 0);
}

}  // namespace
}  // namespace qandor::test
