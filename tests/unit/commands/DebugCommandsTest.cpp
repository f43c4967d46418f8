// The debugging commands: the author's marker file and the picture analysis.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/unit/graphics/PictureScriptFixture.h"

namespace qandor::test {
namespace {

using DebugCommandsTest = PictureScriptTest;

// A file that cannot be opened reads as an empty string, so a missing out.txt shows up as a failed
// comparison, not as a stream error.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// ---- chkdbg -------------------------------------------------------------------

TEST_F(DebugCommandsTest, ChkdbgTellsWhetherTheMarkerFileExists) {
  // 7 is neither possible answer, so the 0 below must have been stored by the command.
  in.vars.numbers[3] = 7;
  Run("chkdbg %3");
  EXPECT_EQ(in.vars.numbers[3], 0);
  // The temporary stream is destroyed at the end of the statement, which leaves an empty file on
  // disk before chkdbg runs again.
  std::ofstream("86420753") << "";
  Run("chkdbg %3");
  EXPECT_EQ(in.vars.numbers[3], 1);
}

TEST_F(DebugCommandsTest, ChkdbgWantsANumericVariable) {
  try {
    Run("chkdbg $3");
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.title, "構文エラー");
    EXPECT_EQ(e.message, "chkdbgの第一引数は数字変数です。");
  }
}

// ---- grptest ------------------------------------------------------------------

struct AnalysisCase {
  const char* what;
  int width, height;
  std::function<uint32_t(int, int)> colour;
  const char* counts;  // the lines after the title line
};

// The counts of a case add up to 640 x 480 x 3 = 921600, one difference per channel byte. The
// comparison starts from 0: the uniform 0x40 picture gives 3 steps of 64, for the channels of the
// first pixel, and 921597 zeros. In the 2 x 2 case two rows rise and fall once in 3 channels, 6
// each way.
TEST_F(DebugCommandsTest, GrptestCountsTheChannelDifferences) {
  const AnalysisCase cases[] = {
      {"uniform picture of value 0x40", 640, 480, [](int, int) { return 0x404040u; }, "0 = 921597\n64 = 3\n"},
      // Memory order is bottom-up and rows follow without a reset: the bottom
      // row (y = 479) is black, so 240 rows rise to 255 and 239 fall to 0.
      {"rows alternating black and white", 640, 480, [](int, int y) { return y % 2 ? 0u : 0xFFFFFFu; },
       "-255 = 717\n0 = 920163\n255 = 720\n"},
      // A smaller picture is analysed as shown in a black 640 x 480 window.
      {"2 x 2 white picture", 2, 2, [](int, int) { return 0xFFFFFFu; }, "-255 = 6\n0 = 921588\n255 = 6\n"},
      {"one channel only", 640, 480, [](int, int) { return 0x000010u; }, "0 = 921599\n16 = 1\n"},
  };
  for (const AnalysisCase& c : cases) {
    WritePicture("a.bmp", c.width, c.height, c.colour);
    Run("grptest \"a.bmp\"");
    // The whole file is compared, so a report must replace the one of the case before it.
    EXPECT_EQ(ReadFile("out.txt"), std::string("\"a.bmp\" 解析結果\n") + c.counts) << c.what;
  }
}

TEST_F(DebugCommandsTest, GrptestShowsThePictureAtTheTopLeft) {
  WritePicture("a.bmp", 640, 480, [](int x, int) { return x < 10 ? 0x102030u : 0u; });
  Run("grptest \"a.bmp\"");
  EXPECT_EQ(Shown(0, 0), FromRgb(0x102030));
  // x = 10 is the first black column; a picture drawn one pixel too far right would show colour
  // here.
  EXPECT_EQ(Shown(10, 0), FromRgb(0));
}

TEST_F(DebugCommandsTest, GrptestInJpegModeTriesTheJpgName) {
  WritePicture("b.jpg", 640, 480, [](int, int) { return 0x010101u; });
  Run("jpegmode\ngrptest \"b.bmp\"");
  EXPECT_EQ(ReadFile("out.txt"), "\"b.bmp\" 解析結果\n0 = 921597\n1 = 3\n");
  try {
    Run("jpegmode\ngrptest \"c.bmp\"");
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.title, "ロードエラー(JPEGMODE)");
    EXPECT_EQ(e.message, "c.jpg");
  }
}

TEST_F(DebugCommandsTest, GrptestOfAMissingPictureIsALoadErrorAndWritesNothing) {
  EXPECT_NE(FatalMessage("grptest \"none.bmp\""), "(no error)");
  EXPECT_FALSE(std::ifstream("out.txt").good());
}

}  // namespace
}  // namespace qandor::test
