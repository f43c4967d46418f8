// The error report: file and line names, the lines before, scrambled scripts, long lines.
#include <algorithm>

#include "ScriptFixture.h"
#include "core/ScriptState.h"
#include "script/ErrorReport.h"
#include "script/ScriptLoader.h"

namespace qandor::test {
namespace {

using ErrorReportTest = ScriptTest;

// The context begins at the third newline before the position, here the one that ends b0, which
// gives the blank line before |x1. The line marked > stops right at the position, so "here" is not
// shown.
TEST_F(ErrorReportTest, NamesFileAndLineAndShowsTheLinesBefore) {
  LoadFiles({{0, "a0\nb0"}, {1, "x1\ny1\nbad here"}});
  in.script.position = static_cast<int32_t>(in.script.text.find("here"));
  FatalError error = ExpectFatal([&] { ReportError(in, "構文エラー", "メッセージ"); });
  EXPECT_EQ(error.title, "構文エラー");
  EXPECT_EQ(error.message, "メッセージ");
  EXPECT_EQ(error.composed, "メッセージ\n\n1.txt line:3\n\n|x1\n|y1\n>bad ");
}

TEST_F(ErrorReportTest, FirstLineOfAFileShowsTheEndOfThePreviousFile) {
  LoadFiles({{0, "a\nb"}, {1, "c"}});
  in.script.position = static_cast<int32_t>(in.script.text.find("c")) + 1;
  // Only two newlines come before c, so the context starts at the beginning of the text and its
  // first line carries no mark.
  EXPECT_EQ(ComposeErrorText(in.script, "m"), "m\n\n1.txt line:1\na\n|b\n>c");
  // An error at the very first byte of a file names that file.
  in.script.position = static_cast<int32_t>(in.script.text.find("c"));
  EXPECT_NE(ComposeErrorText(in.script, "m").find("1.txt line:1\n"), std::string::npos);
}

TEST_F(ErrorReportTest, GapsInTheFileNumbersNameTheRightFile) {
  LoadFiles({{0, "a"}, {1, "b"}, {5, "c\nd\ne"}});
  // The e stands on the fifth line of the joined text but the third of file 5, since lines are
  // counted anew in each file.
  in.script.position = static_cast<int32_t>(in.script.text.find("e"));
  FileLine where = FileLineOf(in.script, in.script.position);
  EXPECT_EQ(where.fileNumber, 5);
  EXPECT_EQ(where.line, 3);
  LoadFiles({{3, "x\ny"}});
  where = FileLineOf(in.script, static_cast<int32_t>(in.script.text.find("y")));
  EXPECT_EQ(where.fileNumber, 3);
  EXPECT_EQ(where.line, 2);
}

// The file and line of every offset, counted byte by byte from the start:
// files end at their end offsets, and at most one file is left a byte.
FileLine CountedFileLine(const ScriptState& script, int32_t position) {
  auto nextLoaded = [&](int from) {
    for (int f = from; f < 100; ++f)
      if (script.fileEndOffsets[f] != kMissingFileEnd) return f;
    return -1;
  };
  FileLine result;
  // With no file loaded the search gives -1, which must not become an index below.
  int file = std::max(nextLoaded(0), 0);
  int newlines = 0, fileStart = 0;
  for (int32_t p = 0; p <= position; ++p) {
    // One step per byte, not a loop: each empty file in a row therefore takes one offset before
    // the next is entered. Past the last loaded file the number stays as it is.
    if (file < 100 && p > script.fileEndOffsets[file]) {
      if (int next = nextLoaded(file + 1); next >= 0) {
        file = next;
        fileStart = newlines;
      }
    }
    // A newline at the position itself still belongs to the line it ends, so only those before it
    // count.
    if (p < position && script.text[p] == '\n') {
      ++newlines;
      // Newest first: index 0 holds the newline nearest to the position.
      result.lastNewlines[2] = result.lastNewlines[1];
      result.lastNewlines[1] = result.lastNewlines[0];
      result.lastNewlines[0] = p;
    }
  }
  result.fileNumber = file;
  result.line = newlines - fileStart + 1;
  return result;
}

TEST_F(ErrorReportTest, EveryOffsetIsNamedByItsFileAndLine) {
  // Empty files in a row, gaps in the numbering, files that end in a line
  // end and files that do not.
  LoadFiles({{0, "a\n\nb"}, {1, ""}, {2, ""}, {4, "\n"}, {5, "c\nd\n"}, {7, ""}, {9, "e\nf"}});
  // The offset just past the last byte is included, as an error can be met at the end of the text.
  for (int32_t p = 0; p <= static_cast<int32_t>(in.script.text.size()); ++p) {
    FileLine counted = CountedFileLine(in.script, p);
    FileLine found = FileLineOf(in.script, p);
    ASSERT_EQ(found.fileNumber, counted.fileNumber) << p;
    ASSERT_EQ(found.line, counted.line) << p;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(found.lastNewlines[i], counted.lastNewlines[i]) << p << " " << i;
  }
}

TEST_F(ErrorReportTest, ScrambledScriptsAreNamedByTheirFile) {
  in.script.text = "l1\nl2\nl3 err\n";
  // Without numbered files the report takes its name from scrambledSource and counts lines from
  // the start of the text.
  in.script.numberedText = 0;
  in.script.scrambledSource = "qnmain.dat";
  in.script.position = static_cast<int32_t>(in.script.text.find("err"));
  EXPECT_EQ(ComposeErrorText(in.script, "m"), "m\n\nqnmain.dat line:3\nl1\n|l2\n>l3 ");
}

TEST_F(ErrorReportTest, AVeryLongLineIsCutAtACharacterBoundary) {
  std::string line;
  for (int i = 0; i < 3000; ++i) line += "あ";
  LoadFiles({{0, line + "X"}});
  in.script.position = static_cast<int32_t>(in.script.text.find("X"));
  std::string text = ComposeErrorText(in.script, "m");
  std::string context = text.substr(text.find("line:1\n") + 7);
  EXPECT_EQ(context.substr(0, 3), "...");
  // At most 2048 bytes of the line are kept, plus the three dots.
  EXPECT_LE(context.size(), 2048u + 3);
  EXPECT_EQ(context.substr(3), line.substr(line.size() - (context.size() - 3)));
  // Each character takes two bytes in Shift-JIS, so an odd count would mean the cut split one; the
  // comparison of the tails above would not notice that.
  EXPECT_EQ((context.size() - 3) % 2, 0u);
}

TEST(Format, FillsPlaceholders) {
  EXPECT_EQ(Format("%d.txt line:%d", 3, 14), "3.txt line:14");
  EXPECT_EQ(Format("不正な命令\"%s\"です。", "foo"), "不正な命令\"foo\"です。");
  // Long arguments must come through whole, not cut to a fixed buffer size.
  EXPECT_EQ(Format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

}  // namespace
}  // namespace qandor::test
