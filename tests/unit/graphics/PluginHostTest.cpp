// The plug-in host with the sample plug-ins of tests/plugins: layers drawn
// through "*" sprites, their Timer turns and messages, program plug-ins, the
// return slots and the host functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "graphics/LayerPlugins.h"
#include "tests/unit/graphics/PictureScriptFixture.h"

#if defined(QANDOR_TEST_LAYER_PLUGIN) && defined(QANDOR_TEST_PROGRAM_PLUGIN)

namespace qandor::test {
namespace {

// Every test copies the plug-ins into its own game folder: a fresh file is a
// fresh module, so no counter of one test is seen by the next.
class PluginHostTest : public PictureScriptTest {
 public:
  PluginHostTest() {
    Copy(QANDOR_TEST_LAYER_PLUGIN, "layer.so");
    Copy(QANDOR_TEST_PROGRAM_PLUGIN, "program.so");
  }
  static void Copy(const std::string& from, const std::string& to) {
    ASSERT_EQ(std::system(("cp '" + from + "' '" + to + "'").c_str()), 0);
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  FatalError Error(const std::string& body) {
    try {
      Run(body);
    } catch (const FatalError& e) {
      return e;
    }
    ADD_FAILURE() << "no error from: " << body;
    return FatalError("", "", "");
  }
  int32_t Num(int n) const { return in.vars.numbers[n]; }
  const std::string& Str(int n) const { return in.vars.strings[n]; }
};

constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kBlue{255, 0, 0};

// ---- layers: drawing, initialisation, parameters ------------------------------

TEST_F(PluginHostTest, ALayerSpriteShowsWhatTheLayerDraws) {
  Run("setlayer 2,0,\"layer.dll/0000ff\"\ngame\nlsp 7,\"*2\"\nprint 1\n"
      "layermessage 2,\"init\"\ngetret %1\ngetret $1");
  // The sample draws 40 x 30 pixels at (10, 20), cut by the screen.
  EXPECT_EQ(Shown(10, 20), kBlue);
  EXPECT_EQ(Shown(49, 47), kBlue);
  EXPECT_EQ(Shown(9, 20), kBlack);
  EXPECT_EQ(Shown(50, 30), kBlack);
  EXPECT_EQ(Shown(30, 19), kBlack);
  EXPECT_EQ(Num(1), 1);  // Initialize ran once, at `game`
  EXPECT_EQ(Str(1), "0000ff");
}

TEST_F(PluginHostTest, HidingOrClearingTheSpriteRemovesTheLayer) {
  for (const char* remove : {"vsp 7,0", "csp 7", "csp -1"}) {
    Run(std::string("setlayer 2,0,\"layer.dll\"\nlsp 7,\"*2\"\nprint 1\n") + remove + "\nprint 1");
    EXPECT_EQ(Shown(20, 30), kBlack) << remove;
  }
}

TEST_F(PluginHostTest, TheParameterIsTheTextAfterTheFirstSlash) {
  const struct {
    const char* dll;
    const char* parameter;
  } cases[] = {{"layer.dll", ""}, {"layer.dll/", ""}, {"layer.dll/a/b", "a/b"}, {"layer.dll/x y", "x y"}};
  for (const auto& c : cases) {
    Run(std::string("setlayer 0,0,\"") + c.dll + "\"\ngame\nlayermessage 0,\"init\"\ngetret $1");
    EXPECT_EQ(Str(1), c.parameter) << c.dll;
  }
}

TEST_F(PluginHostTest, ALayerAttachedAfterGameIsNeverInitialised) {
  Run("game\nsetlayer 31,0,\"layer.dll/0000ff\"\nlsp 0,\"*31\"\nprint 1\n"
      "layermessage 31,\"init\"\ngetret %1\ngetret $1");
  EXPECT_EQ(Num(1), 0);
  EXPECT_EQ(Str(1), "(none)");
  EXPECT_EQ(Shown(20, 30), FromRgb(0xFFFFFF));  // drawn all the same, in its default white
}

TEST_F(PluginHostTest, SpritesNamingNoLayerDrawNothing) {
  for (const char* tag : {"*32", "*-1", "*99999999999", "*x"}) {
    Run(std::string("setlayer 0,0,\"layer.dll\"\nlsp 7,\"") + tag + "\"\nprint 1");
    // "*x" has no digits: layer 0, as atoi reads it.
    EXPECT_EQ(Shown(20, 30), std::string(tag) == "*x" ? FromRgb(0xFFFFFF) : kBlack) << tag;
  }
}

TEST_F(PluginHostTest, TheLayerNumberIsReadAsAtoiReadsIt) {
  for (const char* tag : {"*2", "* 2", "*\t2", "*+2", "*02", "*2x"}) {
    Run(std::string("setlayer 2,0,\"layer.dll\"\nlsp 7,\"") + tag + "\"\nprint 1");
    EXPECT_EQ(Shown(20, 30), FromRgb(0xFFFFFF)) << tag;
  }
}

TEST_F(PluginHostTest, SetlayerChecksTheLayerNumber) {
  for (const char* layer : {"32", "-1"}) {
    const FatalError e = Error(std::string("setlayer ") + layer + ",0,\"layer.dll\"");
    EXPECT_EQ(e.title, "エラー") << layer;
    EXPECT_EQ(e.message, "レイヤ番号が不正です") << layer;
  }
  EXPECT_EQ(Error("setlayer 0 0,\"layer.dll\"").message, "コンマが必要なところにコンマが有りません。");
}

// ---- layer messages ---------------------------------------------------------------

TEST_F(PluginHostTest, LayerMessagesNeedAMessageEntry) {
  const char* missing[] = {"setlayer 3,0,\"absent.dll\"\nlayermessage 3,\"turns\"",
                           "layermessage 4,\"turns\"",
                           // a program plug-in has no Message entry
                           "setlayer 3,0,\"program.dll\"\nlayermessage 3,\"turns\""};
  for (const char* script : missing) {
    const FatalError e = Error(script);
    EXPECT_EQ(e.title, "エラー") << script;
    EXPECT_EQ(e.message, "そのレイヤにはメッセージ関数がありません。") << script;
  }
  EXPECT_EQ(Error("layermessage 32,\"turns\"").message, "レイヤ番号が不正です");
}

TEST_F(PluginHostTest, AChangedPictureShowsAtTheNextRefresh) {
  Run("setlayer 0,0,\"layer.dll/0000ff\"\ngame\nlsp 0,\"*0\"\nprint 1\nlayermessage 0,\"move 0 0\"");
  EXPECT_EQ(Shown(2, 2), kBlack);  // marked, not yet shown
  Run("print 1");
  EXPECT_EQ(Shown(2, 2), kBlue);
  EXPECT_EQ(Shown(45, 40), kBlack);
}

// ---- Timer turns ------------------------------------------------------------------

TEST_F(PluginHostTest, TimerTurnsComeAtMostOncePerIntervalWhileASpriteShowsTheLayer) {
  Run("setlayer 0,50,\"layer.dll/0000ff\"\nlsp 0,\"*0\"\nwait 1000\n"
      "layermessage 0,\"turns\"\ngetret %1");
  EXPECT_GE(Num(1), 15);
  EXPECT_LE(Num(1), 20);
  // The rectangle moved 8 pixels a turn, and the screen was shown again.
  const int x = 10 + 8 * Num(1);
  if (x < kWidth) {
    EXPECT_EQ(Shown(x, 30), kBlue);
  }
  EXPECT_EQ(Shown(x - 1, 30), kBlack);
}

TEST_F(PluginHostTest, NoTimerTurnsWithoutIntervalOrShownSprite) {
  const char* scripts[] = {
      "setlayer 0,0,\"layer.dll\"\nlsp 0,\"*0\"\nwait 500",
      "setlayer 0,50,\"layer.dll\"\nlsp 0,\"*0\"\nvsp 0,0\nwait 500",
      "setlayer 0,50,\"layer.dll\"\nlsp 0,\"*1\"\nwait 500",
  };
  for (const char* script : scripts) {
    Copy(QANDOR_TEST_LAYER_PLUGIN, "fresh.so");
    std::string body = script;
    body.replace(body.find("layer.dll"), 9, "fresh.dll");
    Run(body + "\nlayermessage 0,\"turns\"\ngetret %1");
    EXPECT_EQ(Num(1), 0) << script;
    std::remove("fresh.so");
  }
}

// ---- program plug-ins and the return slots -------------------------------------------

TEST_F(PluginHostTest, ExecDllHandsBackBothSlots) {
  Run("exec_dll \"program.dll/number=42,text=hello\"\ngetret %1\ngetret $1\n"
      "dim ?5[2]\ngetret ?5[1]\nmov %3,?5[1]\n"
      "exec_dll \"program.dll\"\ngetret %2\ngetret $2");
  EXPECT_EQ(Num(1), 42);
  EXPECT_EQ(Str(1), "hello");
  EXPECT_EQ(Num(3), 42);
  // A plug-in that writes nothing leaves the slots as they were.
  EXPECT_EQ(Num(2), 42);
  EXPECT_EQ(Str(2), "hello");
}

TEST_F(PluginHostTest, GetretIntoANumericVariableIsLimited) {
  Run("intlimit 1,0,10\nexec_dll \"program.dll/number=42\"\ngetret %1");
  EXPECT_EQ(Num(1), 10);
}

TEST_F(PluginHostTest, GetretWantsAVariable) {
  const FatalError e = Error("getret 5");
  EXPECT_EQ(e.title, "構文エラー");
  EXPECT_EQ(e.message, "getretの第一引数は数字／文字変数／配列です。");
}

TEST_F(PluginHostTest, ExecDllNeedsAProgramPlugin) {
  for (const char* dll : {"absent.dll", "layer.dll", "", "/param"}) {
    const FatalError e = Error(std::string("exec_dll \"") + dll + "\"\nmov %1,1");
    EXPECT_EQ(e.title, "エラー") << dll;
    EXPECT_EQ(e.message, "exec_dllへのDLL指定が不正です") << dll;
    EXPECT_EQ(Num(1), 0) << dll;
  }
}

// A plug-in that pumps messages is told to stop when the run must end; the
// end comes once it has returned, not through its frames.
TEST_F(PluginHostTest, TheEndOfTheRunWaitsForThePluginToReturn) {
  in.graphics.plugins.retNumber = 7;
  platform.sleepLimit = 200;
  Run("exec_dll \"program.dll/pump=100000\"\nmov %1,1");
  EXPECT_GT(in.graphics.plugins.retNumber, 0);
  EXPECT_LT(in.graphics.plugins.retNumber, 200);
  EXPECT_EQ(Num(1), 0);
  EXPECT_EQ(in.graphics.plugins.paintSuspended, 0);
}

TEST_F(PluginHostTest, TheTextSlotAlwaysEndsInsideItsBuffer) {
  in.graphics.plugins.retString.fill('x');
  Run("exec_dll \"program.dll\"\ngetret $1");
  EXPECT_EQ(Str(1), std::string(255, 'x'));
}

// ---- host functions -----------------------------------------------------------------

TEST_F(PluginHostTest, GetSpriteDataHalvesTheCellOfAnAlphaPicture) {
  WritePicture("wide.bmp", 200, 10, [](int, int) { return 0x123456u; });
  Run("setlayer 0,0,\"layer.dll\"\nlsp 5,\":a/2,0,0;wide.bmp\",0,0\n"
      "layermessage 0,\"sprite 5\"\ngetret %1\ngetret $1\n"
      "layermessage 0,\"sprite 256\"\ngetret %2\ngetret $2");
  EXPECT_EQ(Num(1), 2);
  EXPECT_EQ(Str(1), "50 10 2");
  EXPECT_EQ(Num(2), 0);
  EXPECT_EQ(Str(2), "0 0 0");
}

TEST_F(PluginHostTest, RenderSpriteDrawsACellAndLeavesCellAndAlphaSet) {
  WritePicture("cells.bmp", 8, 4, [](int x, int) { return x < 4 ? 0xFF0000u : 0x00FF00u; });
  Run("setlayer 0,0,\"layer.dll/0000ff\"\nlsp 1,\":c/2,0,0;cells.bmp\",60,0\nvsp 1,0\n"
      "lsp 0,\"*0\"\nlayermessage 0,\"render 1 1 0 0 -1\"\nprint 1");
  EXPECT_EQ(Shown(0, 0), FromRgb(0x00FF00));  // cell 1, at the given place
  EXPECT_EQ(Shown(3, 3), FromRgb(0x00FF00));
  EXPECT_EQ(Shown(4, 0), kBlack);
  EXPECT_EQ(in.graphics.screen.sprites[1].spriteImage.cell, 1);
  Run("layermessage 0,\"render 1 0 0 0 128\"\nprint 1");
  EXPECT_EQ(in.graphics.screen.sprites[1].spriteImage.alpha, 128);
  EXPECT_EQ(Shown(0, 0), FromRgb(0x800000));  // red at half opacity over black
}

// Whatever numbers a plug-in passes, RenderSprite draws only the part of the
// cell that lies on the screen (the sanitizer build sees any stray write).
TEST_F(PluginHostTest, RenderSpriteCutsWhatItIsGivenToTheScreen) {
  WritePicture("cells.bmp", 8, 4, [](int, int) { return 0x00FF00u; });
  const struct {
    const char* render;
    int x, y;    // a pixel to look at
    bool green;  // whether the cell covers it
  } cases[] = {
      {"render 1 1 60 44 -1", 63, 47, true},  // the last pixel of the screen
      {"render 1 1 62 46 -1", 63, 47, true},  // cut at the right and bottom
      {"render 1 1 62 46 -1", 61, 45, false},
      {"render 1 1 -2 -2 -1", 1, 1, true},  // cut at the left and top
      {"render 1 1 -2 -2 -1", 2, 2, false},
      {"render 1 2147483647 -2147483648 -2147483648 1000", 0, 0, false},
      {"render 1 -2147483648 2147483647 2147483647 -5", 63, 47, false},
      {"render 1 1 2147483645 0 -1", 63, 0, false},
      {"render 256 0 0 0 -1", 0, 0, false},
      {"render -1 0 0 0 -1", 0, 0, false},
  };
  for (const auto& c : cases) {
    Run(std::string("setlayer 0,0,\"layer.dll/000000\"\ngame\nlsp 1,\":c/2,0,0;cells.bmp\",0,0\n"
                    "vsp 1,0\nlsp 0,\"*0\"\nlayermessage 0,\"") +
        c.render + "\"\nprint 1");
    EXPECT_EQ(Shown(c.x, c.y), c.green ? FromRgb(0x00FF00) : kBlack) << c.render;
  }
}

TEST_F(PluginHostTest, AllocDibHandsOutTheWholePicture) {
  WritePicture("pic.bmp", 5, 3, [](int, int) { return 0x102030u; });
  Run("setlayer 0,0,\"layer.dll\"\nlayermessage 0,\"alloc pic.bmp\"\ngetret %1\ngetret $1");
  EXPECT_EQ(Num(1), 5);
  EXPECT_EQ(Str(1), "5 3 0 48 freed");  // first byte: blue 0x30
  EXPECT_TRUE(in.graphics.plugins.dibBlocks.empty());
}

TEST_F(PluginHostTest, AllocDibOfAMissingPictureEndsTheRunAfterThePluginReturns) {
  const FatalError e = Error("setlayer 0,0,\"layer.dll\"\nlayermessage 0,\"alloc none.bmp\"\nmov %1,1");
  EXPECT_EQ(e.title, "ロードエラー") << e.message;
  EXPECT_EQ(e.message, "ファイルnone.bmpを開けません。");
  EXPECT_EQ(Num(1), 0);
  // The plug-in saw no picture, and had returned before the error went on.
  EXPECT_EQ(std::string(in.graphics.plugins.retString.data()), "0 0 0 -1 freed");
}

TEST_F(PluginHostTest, QnGetWindowSizeGivesTheScreenSize) {
  Run("setlayer 0,0,\"layer.dll\"\nlayermessage 0,\"size\"\ngetret $1");
  EXPECT_EQ(Str(1), "64x48");
}

// ---- Finalize -------------------------------------------------------------------

TEST_F(PluginHostTest, FinalizeRunsOncePerLayer) {
  Run("setlayer 0,0,\"layer.dll\"\nsetlayer 5,0,\"layer.dll\"\nsetlayer 6,0,\"program.dll\"");
  FinalizeLayers(in);
  FinalizeLayers(in);
  EXPECT_EQ(ReadFile("layer-finalized.txt"), "finalize turns=0\nfinalize turns=0\n");
}

}  // namespace
}  // namespace qandor::test

#endif
