// The main loop: statements, text lines, read marks, traps, dispatch, the restart request.
#include "ScriptFixture.h"
#include "app/Commands.h"
#include "app/MainLoop.h"
#include "script/CommandNames.h"
#include "script/Dispatch.h"

namespace qandor::test {
namespace {

using MainLoopTest = ScriptTest;

TEST_F(MainLoopTest, SplitsStatementsAndShowsTextLines) {
  Load("*start\n;comment line\n  ~:2行目\n#色\n\"引用\n*mid\nあ:い\n");
  FatalError error = RunFromStart();
  EXPECT_EQ(error.title, "スクリプトエラー");
  EXPECT_EQ(error.message, "ファイルの終端に達しました。");
  // ':' does not end a text line; only the line end does.
  EXPECT_EQ(transcript, (std::vector<std::string>{"2行目", "#色", "\"引用", "あ:い"}));
  EXPECT_EQ(in.persist.labelLog, (std::vector<std::string>{"START", "MID"}));
}

TEST_F(MainLoopTest, CommandNamesAreLowerCasedAndWhatIsLeftStartsANewStatement) {
  Load("*start\nGOTO *Next 2\n*next\nGoTo *end\n*end\n");
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{});
  Load("*start\nskip 0 2\n");
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{"2"});
}

TEST_F(MainLoopTest, ExpandsVariablesInText) {
  in.vars.numbers[0] = -12;
  in.vars.numbers[1] = 0;
  in.vars.numbers[2] = 2147483647;
  in.vars.numbers[3] = INT32_MIN;
  in.vars.strings[0] = "名前";
  Load("*start\n値%0。\n値%1\n%2\n%3\n「$0 さん」\n!w%0!s?0\n");
  in.vars.arrays.push_back({0, {}, {5}});
  RunFromStart();
  EXPECT_EQ(transcript, (std::vector<std::string>{"値－１２。", "値０", "２１４７４８３６４７",
                                                  "－２１４７４８３６４８", "「名前さん」", "!w%0!s?0"}));
}

TEST_F(MainLoopTest, ABadVariableInTextIsAnError) {
  Load("*start\n値$x\n");
  FatalError error = RunFromStart();
  EXPECT_EQ(error.message, "数字がくるべきところに数字がありません。");
}

TEST_F(MainLoopTest, TextGosubEndsTheSegmentAtEachClickWait) {
  Load("*start\nあ@い\\う\n");
  in.script.textGosubMode = 1;
  RunFromStart();
  EXPECT_EQ(transcript, (std::vector<std::string>{"あ@", "い\\", "う"}));
}

TEST_F(MainLoopTest, LinePageEndsEachLineWithAPageWait) {
  Load("*start\nあ\nい\n");
  in.script.linePage = 1;
  RunFromStart();
  EXPECT_EQ(transcript, (std::vector<std::string>{"あ\\", "い\\"}));
}

TEST_F(MainLoopTest, TrailBytesThatLookLikeMarkupStayInTheirCharacter) {
  // The trail byte of "ソ" is '\' and that of "表" is '\' too; with textgosub
  // on, neither may end the segment.
  Load("*start\nソ表示\n");
  in.script.textGosubMode = 1;
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{"ソ表示"});
}

TEST_F(MainLoopTest, ALeadByteCutOffAtTheLineEndDoesNotSwallowTheNextLine) {
  // 0.txt ends in the first byte of a two-byte character; 1.txt starts with
  // a label line.
  LoadFiles({{0, "*start\nあ\x82"}, {1, "*next\nい"}});
  CollectLabels(in);
  RunFromStart();
  EXPECT_EQ(transcript, (std::vector<std::string>{"あ\x82", "い"}));
  EXPECT_EQ(in.persist.labelLog, (std::vector<std::string>{"START", "NEXT"}));
}

TEST_F(MainLoopTest, LongTextLinesAreHandedOverWhole) {
  std::string line;
  for (int i = 0; i < 1000; ++i) line += "あ";
  Load("*start\n" + line + "\n");
  RunFromStart();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0], line);
}

TEST_F(MainLoopTest, DefinePassStartsAtDefineAndRejectsText) {
  Load("*start\n*define\nskip 0\nテキスト\n");
  FatalError error = ExpectFatal([&] { RunMainLoop(in, 1); });
  EXPECT_EQ(error.title, "定義ブロックエラー");
  EXPECT_EQ(error.message, "*defineブロックには、表示文はおけません。");

  Load("*start\n");
  error = ExpectFatal([&] { RunMainLoop(in, 1); });
  EXPECT_EQ(error.title, "ラベルエラー");
  EXPECT_EQ(error.message, "ラベル*defineは存在しません");
}

TEST_F(MainLoopTest, ReturnsWhenDefineResetOrQuitIsSet) {
  Load("*start\nskip 0\nあ\n");
  JumpToLabel(in, "start");
  in.shell.defineResetFlag = 1;
  RunMainLoop(in, 0);
  EXPECT_TRUE(transcript.empty());

  in.shell.defineResetFlag = 0;
  in.shell.quitRequested = 1;
  JumpToLabel(in, "start");
  RunMainLoop(in, 0);  // returns after the first command
  EXPECT_TRUE(transcript.empty());
}

TEST_F(MainLoopTest, ReadMarksAreSetAndUnreadTextEndsSkipMode) {
  Load("*start\nあ\nい\n");
  in.persist.readMarks.assign(in.script.text.size() / 8 + 1, 0);
  in.text.skipMode = 1;
  RunFromStart();
  EXPECT_EQ(in.text.skipMode, 0);
  int32_t first = static_cast<int32_t>(in.script.text.find("あ"));
  EXPECT_TRUE(in.persist.readMarks[first / 8] & (1 << (first % 8)));

  // A second run over text already read keeps skip mode on.
  in.text.skipMode = 1;
  RunFromStart();
  EXPECT_EQ(in.text.skipMode, 1);

  // Without read-mark testing the marks are still set but skip goes on.
  std::fill(in.persist.readMarks.begin(), in.persist.readMarks.end(), 0);
  in.text.kidokuMode = 0;
  RunFromStart();
  EXPECT_EQ(in.text.skipMode, 1);
  EXPECT_TRUE(in.persist.readMarks[first / 8] & (1 << (first % 8)));
}

// Separators and comments are passed over in one go, but each byte a
// statement would have started at still gets its read mark: the blanks, line
// ends, ':' and '~', and a comment's ';' (not the comment's own text).
TEST_F(MainLoopTest, SeparatorsGetTheReadMarksOfTheirOwnStatements) {
  const std::string text = "*start\n  \t~: ;note\n\nあ\n";
  Load(text);
  in.persist.readMarks.assign(text.size() / 8 + 2, 0);
  RunFromStart();
  auto marked = [this](size_t p) { return (in.persist.readMarks[p / 8] >> (p % 8)) & 1; };
  std::string marks;
  for (size_t p = text.find("\n") + 1; p < text.find("あ") + 2; ++p) marks += marked(p) ? '1' : '0';
  // "  \t~: ;note\n\nあ": the loop starts after the blanks in front of its
  // first statement; the comment's text is no statement; the text line is
  // marked at its first byte.
  EXPECT_EQ(marks,
            "000"
            "1111"
            "0000"
            "11"
            "10");
}

// A statement costs one slice of the platform however far it is indented.
TEST_F(MainLoopTest, IndentingAStatementCostsNoExtraPasses) {
  Load("*start\n" + std::string(40, ' ') + "mov %0,1\n\n\n\t\t; note\n" + std::string(40, '\t') +
       "mov %1,2\n");
  platform.sleepLimit = 4;  // *start, two commands, then the end of the script
  FatalError error = RunFromStart();
  EXPECT_EQ(error.message, "ファイルの終端に達しました。");
  EXPECT_EQ(in.vars.numbers[1], 2);
}

TEST_F(MainLoopTest, TimerTrapJumpsOnceTheDeadlinePasses) {
  Load("*start\n~jumpb\n*trapped\n罠\n");
  in.script.traps.timerTrapActive = 1;
  in.script.traps.timerLabel = "trapped";
  in.script.traps.timerDeadline = 50;
  platform.msPerYield = 1;  // every statement takes 1 ms of virtual time
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{"罠"});
  EXPECT_TRUE(in.script.traps.timerLabel.empty());
  EXPECT_GE(platform.now, 50u);
}

TEST_F(MainLoopTest, ClickTrapJumpsOnAButtonReleaseOrAClickFlag) {
  Load("*start\n~jumpb\n*trapped\n罠\n");
  in.script.traps.label = "trapped";
  platform.queue.push_back({WM_LBUTTONUP, 0, 0});
  RunFromStart();
  EXPECT_EQ(transcript, std::vector<std::string>{"罠"});
  EXPECT_TRUE(platform.queue.empty());

  // A stopped trap only records the event.
  transcript.clear();
  in.script.traps.label = "trapped";
  in.script.traps.state = 1;
  in.shell.leftClicked = 1;
  JumpToLabel(in, "start");
  platform.sleepLimit = 20;
  platform.sleepCalls = 0;
  EXPECT_THROW(RunMainLoop(in, 0), ProgramExit);
  EXPECT_EQ(in.script.traps.state, 2);
  EXPECT_EQ(in.shell.leftClicked, 0);
  EXPECT_TRUE(transcript.empty());

  // The right button fires only with the right-click trigger.
  in.script.traps.state = 0;
  in.shell.rightClicked = 1;
  platform.sleepCalls = 0;
  JumpToLabel(in, "start");
  EXPECT_THROW(RunMainLoop(in, 0), ProgramExit);
  EXPECT_TRUE(transcript.empty());
  in.script.traps.rightClickTrigger = 1;
  platform.sleepCalls = 0;
  JumpToLabel(in, "start");
  EXPECT_THROW(RunMainLoop(in, 0), FatalError);
  EXPECT_EQ(transcript, std::vector<std::string>{"罠"});
  EXPECT_EQ(in.shell.rightClicked, 0);
}

TEST_F(MainLoopTest, UnknownCommandsAndVoiceShorthands) {
  Load("*start\nfoo 1\n");
  FatalError error = RunFromStart();
  EXPECT_EQ(error.title, "構文エラー");
  EXPECT_EQ(error.message, "不正な命令\"foo\"です。");
  // Voice shorthands are played, not reported: a missing voice file is the
  // load error of its player, silent with `noloaderror`.
  Load("*start\nv123:dv001:mv9\n");
  EXPECT_EQ(RunFromStart().message, "ファイルvoice\\123.wavを開けません。");
  in.persist.noLoadError = 1;
  Load("*start\nv123:dv001:mv9\n");
  EXPECT_EQ(RunFromStart().message, "ファイルの終端に達しました。");
}

// Commands of the language that are not built yet are invalid commands, not
// voice shorthands, even when they begin with 'v'; their arguments never
// become story text.
TEST_F(MainLoopTest, CommandsNotBuiltYetAreInvalidCommands) {
  const CommandTable& table = Commands();
  for (std::string_view name : CommandNames()) {
    if (table.count(std::string(name))) continue;
    for (int definePass : {0, 1}) {
      Load(std::string(definePass ? "*define\n" : "*start\n") + std::string(name) + " \"a\",1\ngame\n");
      transcript.clear();
      FatalError error = definePass ? ExpectFatal([this] { RunMainLoop(in, 1); }) : RunFromStart();
      EXPECT_EQ(error.title, "構文エラー") << name;
      EXPECT_EQ(error.message, "不正な命令\"" + std::string(name) + "\"です。") << name;
      EXPECT_TRUE(transcript.empty()) << name;
    }
  }
}

TEST(CommandTable, EveryBuiltCommandIsACommandOfTheLanguage) {
  for (const auto& [name, handler] : Commands()) EXPECT_TRUE(IsCommandName(name)) << name;
  EXPECT_FALSE(IsCommandName("v123"));
  EXPECT_FALSE(IsCommandName("foo"));
}

TEST_F(MainLoopTest, RestartRequestSkipsTheCommand) {
  Load("*start\ngoto *away\n*away\nあ\n");
  int32_t away = in.script.labels[1].position;
  in.script.position = static_cast<int32_t>(in.script.text.find("*away"));
  in.shell.restartRequested = 1;
  Dispatch(in, "goto", 0);
  EXPECT_NE(in.script.position, away);  // the goto did not run
}

TEST(CommandTable, HoldsTheJumpCommands) {
  const CommandTable& table = Commands();
  for (const char* name : {"goto", "gosub", "return", "tablegoto", "skip", "jumpf", "jumpb"}) {
    EXPECT_TRUE(table.count(name)) << name;
  }
}

}  // namespace
}  // namespace qandor::test
