// Save slots: the file format field by field, the save point's moment, and
// damaged or foreign files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/MainLoop.h"
#include "game/SaveLoad.h"
#include "persist/SaveFormat.h"
#include "persist/SavePoint.h"
#include "persist/SaveSlots.h"
#include "persist/StateFiles.h"
#include "platform/Encoding.h"
#include "tests/unit/graphics/PictureScriptFixture.h"

namespace qandor::test {
namespace {

// Builds a save file by hand, in the order of the format's table, without
// the serialiser under test.
struct Bytes {
  std::string out;
  Bytes& U(int32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& S(const std::string& text) {
    out += text;
    out += '\0';
    return *this;
  }
};

// Three lines; the point of the golden file is line 2 after its first ':'.
const char* const kScript = "*start\nmov %10,1\nmov %11,2:mov %12,3\nend\n";

std::string GoldenSave() {
  Bytes b;
  b.U(1).U(1).U(0);             // version, bold, shadow
  b.U(0);                       // page length
  b.U(1);                       // rmode
  b.U(10).U(20).U(30);          // text colour
  b.S(":a;waitcur.bmp").S("");  // cursors
  b.U(10).U(500).S("");         // window effect
  b.U(8).U(16).U(23).U(16);     // textX, textY, columns, rows
  b.U(26).U(26).U(26).U(28);    // font and pitch
  b.U(-1).U(20);                // window colour: an image; text speed
  b.U(0).U(300).U(639).U(479);  // window rectangle
  b.S("win.bmp");
  b.U(1).U(0).U(4).U(5).U(6).U(7);  // cursor flags and positions
  b.S("#102030");                   // background
  b.S("l.bmp").S("").S("r.bmp");
  b.U(10).U(0).U(30).U(40).U(0).U(60);
  b.U(0).U(0).U(0);  // standing cells
  for (int i = 0; i < 256; ++i) {
    if (i == 5) b.S("*7").U(11).U(12).U(1).U(0);
    else if (i == 255) b.S("sp.bmp").U(-3).U(4).U(0).U(0);
    else b.S("").U(0).U(0).U(0).U(0);
  }
  for (int n = 0; n < 200; ++n) b.U(n == 0 ? -7 : n * 3).S(n == 199 ? "\x82\xa0" : n == 0 ? "first" : "");
  b.U(3).U(40).U(50).U(60);          // call stack
  b.U(1).U(100).U(110).U(120).U(2);  // monocro, nega
  b.S("bgm.mid").S("loop.wav").U(-1).U(1).U(1).U(0);
  b.U(1).U(1).S("m.mp3");  // media music restored on load
  b.U(0).U(1);             // erase mode, text mode
  for (int i = 0; i < 100; ++i) b.U(i).U(i == 3 ? 5 : -1).U(0).U(0).U(0).U(0).U(0);
  for (int i = 0; i < 100; ++i) b.U(0).U(i == 99 ? 7 : -1).U(1).U(2).U(3).U(0xFF00FF);
  b.U(2).U(1).U(0).S("btn.bmp");  // menu speed, allsphide, lookback, btndef
  b.U(9).U(8).U(7);               // array block: ?0[2] (3 elements)
  b.U(1).U(0).S("intro.ogg").S("loop.ogg");
  b.U(2).S("\x82\xa0yes").S("no");  // choices
  b.U(2).U(1);                      // line 2, statement 1
  return b.out;
}

// The golden file with a call stack depth of 1001.
std::string TooDeepStack(std::string file) {
  const std::string stack = Bytes{}.U(3).U(40).U(50).U(60).out;
  file.replace(file.find(stack), 4, Bytes{}.U(1001).out);
  return file;
}

class SaveSlotTest : public PictureScriptTest {
 protected:
  void LoadScript(const std::string& text) {
    in.script.text = text;
    in.script.numberedText = 1;
    for (auto& end : in.script.fileEndOffsets) end = kMissingFileEnd;
    in.script.fileEndOffsets[0] = static_cast<int32_t>(text.size());
    in.script.position = 0;
    CollectLabels(in);
  }
  // A text window over the whole screen with 8-pixel cells, so that text
  // pages are drawn where the tests look.
  void UseWholeScreenTextWindow() {
    TextWindow& w = in.text.window;
    w.textX = w.textY = 0;
    w.fontWidth = w.fontHeight = w.pitchX = w.pitchY = 8;
    TextWindowLayer& layer = in.graphics.screen.textWindow;
    layer.windowLeft = layer.windowTop = 0;
    layer.windowRight = kWidth - 1;
    layer.windowBottom = kHeight - 1;
  }
  static std::string FileBytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  void DeclareArray(int number, std::vector<int32_t> maxima, size_t elements) {
    in.vars.arrays.push_back(ArrayEntry{number, std::move(maxima), std::vector<int32_t>(elements, 0)});
  }
};

TEST_F(SaveSlotTest, AGoldenFileLoadsIntoTheGameAndIsWrittenBackIdentical) {
  LoadScript(kScript);
  DeclareArray(0, {2}, 3);
  WriteBytes("save3.dat", GoldenSave());
  ASSERT_TRUE(LoadFromSlot(in, 3));

  EXPECT_EQ(in.vars.numbers[0], -7);
  EXPECT_EQ(in.vars.strings[0], "first");
  EXPECT_EQ(in.vars.strings[199], "\x82\xa0");
  EXPECT_EQ(in.script.callDepth, 3);
  EXPECT_EQ(in.script.callStack[2], 60);
  EXPECT_EQ(in.vars.arrays[0].data, (std::vector<int32_t>{9, 8, 7}));
  EXPECT_EQ(in.graphics.screen.sprites[255].spriteX, -3);
  EXPECT_EQ(in.graphics.screen.bars[3].x, 5);
  EXPECT_EQ(in.graphics.screen.numbers[99].colour, 0xFF00FF);
  EXPECT_EQ(in.sound.currentWaveName, "loop.wav");
  EXPECT_EQ(in.text.selection.customLines, (std::vector<std::string>{"\x82\xa0yes", "no"}));
  EXPECT_EQ(in.text.window.textColour.green, 20);
  EXPECT_EQ(in.graphics.screen.backgroundTag, "#102030");
  // Line 2 after the first ':' is "mov %12,3".
  EXPECT_EQ(in.script.text.substr(static_cast<size_t>(in.script.position), 9), "mov %12,3");
  EXPECT_TRUE(platform.messageBoxes.empty());

  ASSERT_TRUE(SaveToSlot(in, 4));
  EXPECT_EQ(FileBytes("save4.dat"), GoldenSave());
}

TEST_F(SaveSlotTest, TheRecordIsTheStateAtTheStartOfTheTextBeingRead) {
  // Saved in the middle of a page and after saveoff, the file holds the
  // state of the last point: loading resumes before the text.
  UseWholeScreenTextWindow();
  Run("mov %0,1\n\x82\xa0\x82\xa2\nmov %0,2\nsavegame 1\nsavegame 2\n"
      "textclear\nmov %0,5\nsaveoff\nmov %0,6\nsavegame 3\nmov %0,7\nsavegame 4");
  EXPECT_EQ(FileBytes("save1.dat"), FileBytes("save2.dat"));
  EXPECT_EQ(FileBytes("save3.dat"), FileBytes("save4.dat"));

  ASSERT_TRUE(LoadFromSlot(in, 1));
  EXPECT_EQ(in.vars.numbers[0], 1);
  EXPECT_EQ(in.script.text.substr(static_cast<size_t>(in.script.position), 4), "\x82\xa0\x82\xa2");
  ASSERT_TRUE(LoadFromSlot(in, 3));
  EXPECT_EQ(in.vars.numbers[0], 5);
  EXPECT_EQ(in.script.text.substr(static_cast<size_t>(in.script.position), 7), "saveoff");
}

TEST_F(SaveSlotTest, ASaveInTheCustomSelectionRoutineHoldsTheStateBeforeCsel) {
  // The routine runs with save points off; what it changes before its text
  // is not part of the point taken before `csel`.
  UseWholeScreenTextWindow();
  Run("mov %5,1\ncsel \"a\",*a,\"b\",*a\n*customsel\nmov %5,2\n\x82\xa0\nsavegame 1\nend\n*a");
  ASSERT_EQ(in.vars.numbers[5], 2);
  ASSERT_TRUE(LoadFromSlot(in, 1));
  EXPECT_EQ(in.vars.numbers[5], 1);
  EXPECT_EQ(in.script.text.substr(static_cast<size_t>(in.script.position), 4), "csel");
  EXPECT_EQ(in.text.selection.customLines, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SaveSlotTest, LoadingGoesOnFromTheSavedPointWithItsPictures) {
  WritePicture("a.bmp", 4, 4, [](int, int) { return 0x00FF00; });
  Run("bg \"a.bmp\",1\nlsp 3,\"a.bmp\",2,2\nmov %1,41\ngosub *sub\nend\n*sub\n"
      "savegame 1\nreturn");
  in.graphics.screen.sprites[3].spriteTag.clear();
  in.vars.numbers[1] = 0;
  in.script.callDepth = 0;
  ASSERT_TRUE(LoadFromSlot(in, 1));
  EXPECT_EQ(in.vars.numbers[1], 41);
  EXPECT_EQ(in.script.callDepth, 1);
  EXPECT_EQ(in.graphics.screen.sprites[3].spriteTag, "a.bmp");
  EXPECT_TRUE(in.graphics.screen.sprites[3].spriteImage.HoldsPicture());
  EXPECT_EQ(Shown(kWidth / 2, kHeight / 2), FromRgb(0x00FF00));
  // The loaded game runs on: `return` goes back behind the gosub.
  try {
    RunMainLoop(in, 0);
  } catch (const ProgramExit&) {
  }
  EXPECT_EQ(in.script.callDepth, 0);
}

TEST_F(SaveSlotTest, AWindowHiddenAtThePointComesBackWithTheLoadedPage) {
  // Loaded while the page is on the screen, a save whose window was not yet
  // shown brings the window in again with its first text.
  UseWholeScreenTextWindow();
  in.graphics.screen.textWindow.windowColour = 0x808080;
  Run("bg white,1\n\x82\xa0\nsavegame 1");
  const Bgr inWindow = Shown(kWidth - 2, kHeight - 2);
  ASSERT_NE(inWindow, FromRgb(0xFFFFFF));
  ASSERT_TRUE(LoadFromSlot(in, 1));
  try {
    RunMainLoop(in, 0);
  } catch (const ProgramExit&) {
  }
  EXPECT_EQ(Shown(kWidth - 2, kHeight - 2), inWindow);
}

TEST_F(SaveSlotTest, LoadingRestoresTheButtonDefinitionPicture) {
  WritePicture("btn.bmp", 8, 8, [](int, int) { return 0x0000FF; });
  Run("btndef \"btn.bmp\"\nsavegame 1\nend\n");
  in.graphics.buttons.btndefImage.ResetImage();
  ASSERT_TRUE(LoadFromSlot(in, 1));
  EXPECT_TRUE(in.graphics.buttons.btndefImage.HoldsPicture());
}

TEST_F(SaveSlotTest, DamagedOrForeignFilesAreRefusedOrReadAsFarAsTheyGo) {
  LoadScript(kScript);
  DeclareArray(0, {2}, 3);
  WriteBytes("save1.dat", GoldenSave());
  const std::string golden = GoldenSave();
  const std::string tail = golden.substr(golden.size() - 8);
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;
  };
  const Case cases[] = {
      // Zeros for the text window would end the game at its next text.
      {"empty file", "", false},
      {"cut in the sprites", golden.substr(0, 900), false},
      {"cut in the last field before the tail", golden.substr(0, golden.size() - 25), false},
      // Only the position is lost: line 0, statement 0.
      {"no tail", golden.substr(0, golden.size() - 21), true},
      {"cut inside the tail", golden.substr(0, golden.size() - 3), true},
      {"line beyond the script", golden.substr(0, golden.size() - 8) + Bytes{}.U(4000).U(0).out, false},
      {"statement beyond the line", golden.substr(0, golden.size() - 8) + Bytes{}.U(1).U(1).out, false},
      {"negative line", golden.substr(0, golden.size() - 8) + Bytes{}.U(-1).U(0).out, false},
      {"call stack depth too deep", TooDeepStack(golden), false},
      {"no NUL anywhere", std::string(70000, 'x'), false},
  };
  for (const Case& c : cases) {
    WriteBytes("save2.dat", c.bytes);
    in.vars.numbers[150] = 77;
    platform.messageBoxes.clear();
    EXPECT_EQ(LoadFromSlot(in, 2), c.loads) << c.what;
    if (!c.loads) {
      EXPECT_EQ(in.vars.numbers[150], 77) << c.what;
      ASSERT_EQ(platform.messageBoxes.size(), 1u) << c.what;
      EXPECT_EQ(platform.messageBoxes[0], SjisToUtf8("セーブデータが壊れています。"));
    }
    EXPECT_EQ(FileBytes("save1.dat"), golden) << c.what;
  }
  // A missing slot changes nothing and says nothing.
  in.vars.numbers[150] = 5;
  platform.messageBoxes.clear();
  EXPECT_FALSE(LoadFromSlot(in, 8));
  EXPECT_EQ(in.vars.numbers[150], 5);
  EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(SaveSlotTest, SlotCommandsReportExistenceAndTime) {
  Run("savefileexist %0,1\nsavegame 1\nsavefileexist %1,1\nsavetime 1,%2,%3,%4,%5\n"
      "mov %6,9\nsavetime 7,%6,%7,%8,%9\nsavename \"s\",\"l\",\"k\"\nsavenumber 12");
  EXPECT_EQ(in.vars.numbers[0], 0);
  EXPECT_EQ(in.vars.numbers[1], 1);
  EXPECT_GE(in.vars.numbers[2], 1);
  EXPECT_LE(in.vars.numbers[2], 12);
  EXPECT_GE(in.vars.numbers[3], 1);
  EXPECT_EQ(in.vars.numbers[6], 0);
  EXPECT_EQ(in.persist.slotLabel, "k");
  EXPECT_EQ(in.persist.saveSlotCount, 12);
  EXPECT_EQ(FatalMessage("savefileexist $0,1"), "savefileexistの第一引数は数字変数です。");
}

TEST_F(SaveSlotTest, AFailedWriteKeepsTheOldFileAndTellsThePlayer) {
  LoadScript(kScript);
  // A folder in the file's place: the rename over it fails.
  std::filesystem::create_directory("save5.dat");
  WriteBytes("save5.dat/keep", "x");
  EXPECT_FALSE(SaveToSlot(in, 5));
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_NE(platform.messageBoxes[0].find("save5.dat"), std::string::npos);
  EXPECT_EQ(FileBytes("save5.dat/keep"), "x");
  // No temporary file is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator("."))
    entries += e.path().filename() != "save5.dat";
  EXPECT_EQ(entries, 0);
}

TEST_F(SaveSlotTest, ErrorSaveWritesSlot999BeforeTheFatalError) {
  FatalMessage("errorsave\nmov %3,8\n\x82\xa0\nmov %3,9\ngoto *nowhere");
  ASSERT_TRUE(std::filesystem::exists("save999.dat"));
  in.vars.numbers[3] = 0;
  ASSERT_TRUE(LoadFromSlot(in, 999));
  EXPECT_EQ(in.vars.numbers[3], 8);
}

TEST(SaveLinePosition, PointsAreKeptAsLineAndStatement) {
  ScriptState script;
  script.text = "a\nmov %0,1:mov %1,2\n\n  b:\nend";
  struct Case {
    int32_t position;
    int32_t line, statement;
  };
  const Case cases[] = {
      {0, 0, 0},   // the first byte
      {2, 1, 0},   // a line start
      {11, 1, 1},  // after the ':'
      {10, 1, 1},  // the ':' itself goes on behind it
      {1, 1, 0},   // a line end: the next statement
      {20, 3, 0},  // an empty line and blanks: the statement after them
      {25, 4, 0},  // "b:" then the line end: "end"
  };
  for (const Case& c : cases) {
    const ScriptLinePosition at = LinePositionOf(script, c.position);
    EXPECT_EQ(at.line, c.line) << c.position;
    EXPECT_EQ(at.statement, c.statement) << c.position;
    int32_t back = -1;
    ASSERT_TRUE(PositionOfLine(script, at, back)) << c.position;
    EXPECT_EQ(LinePositionOf(script, back).line, c.line);
  }
  int32_t p = 0;
  EXPECT_FALSE(PositionOfLine(script, {0, 1}, p));
  EXPECT_FALSE(PositionOfLine(script, {5, 0}, p));
  EXPECT_TRUE(PositionOfLine(script, {4, 0}, p));
  EXPECT_EQ(p, 26);
}

TEST(SaveFormat, LongStringsAreCutAtTheCapacityOnACharacterBoundary) {
  std::string out;
  Serialiser w = Serialiser::Writer(out);
  // Two single bytes, then pairs: 2 + 126 pairs is 254 bytes; one more pair
  // would pass 255.
  std::string text = "ab" + std::string(300, '\x82');
  w.String(text);
  EXPECT_EQ(out.size(), 255u);
  EXPECT_EQ(out.back(), '\0');
  std::string back;
  const std::string file = std::string(400, 'x') + '\0' + "next";
  Serialiser r = Serialiser::Reader(file);
  r.String(back);
  EXPECT_EQ(back.size(), 255u);
  r.String(back);
  EXPECT_EQ(back, "next");
}

TEST(StateFolder, AReadOnlyGameKeepsItsFilesInTheDataFolder) {
  setenv("XDG_DATA_HOME", "/data", 1);
  const std::string folder = FallbackStateFolder("/games/My Game");
  EXPECT_EQ(folder.substr(0, 21), "/data/qandor/My Game-");
  EXPECT_EQ(folder.size(), 21u + 8u);
  EXPECT_NE(folder, FallbackStateFolder("/other/My Game"));
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(FallbackStateFolder("/g").substr(0, 28), "/home/p/.local/share/qandor/");
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace qandor::test
