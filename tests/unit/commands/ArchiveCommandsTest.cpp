// The archive commands: qna, qn2, qnadir, addqnadir and arc, as the define block sets them.
#include "../archive/ArchiveFixture.h"

namespace qandor::test {
namespace {

class ArchiveCommandsTest : public ScriptTest {};

TEST_F(ArchiveCommandsTest, SettingsOfTheDefineBlock) {
  Load("*start\nqna\nqnadir \"data\\\"\naddqnadir \"more\\\"\n");
  RunFromStart();
  EXPECT_EQ(in.archive.archiveMode, 1);
  EXPECT_EQ(in.archive.qn2Layout, 0);
  EXPECT_EQ(in.archive.archiveFolder, "data");
  EXPECT_EQ(in.archive.secondArchiveFolder, "more\\");
}

TEST_F(ArchiveCommandsTest, QnadirKeepsAFolderNameEndingInAShiftJisTrailByte) {
  // "表" is 0x95 0x5C: its second byte is no separator.
  Load("*start\nqnadir \"\x95\x5C\"\n");
  RunFromStart();
  EXPECT_EQ(in.archive.archiveFolder, "\x95\x5C");
}

TEST_F(ArchiveCommandsTest, Qn2SwitchesOnThePrefixByte) {
  Load("*start\nqn2\n");
  RunFromStart();
  EXPECT_EQ(in.archive.archiveMode, 1);
  EXPECT_EQ(in.archive.qn2Layout, 1);
}

TEST_F(ArchiveCommandsTest, ArcRegistersUpToFifty) {
  std::string script = "*start\narc \"Data.SAR|C:\\Plug\\ScrUnArc.dll\"\n";
  for (int i = 1; i < 50; ++i) script += "arc \"x.pak|x.dll\"\n";
  Load(script + "arc \"one.pak|too.dll\"\n");
  FatalError error = RunFromStart();
  EXPECT_EQ(error.title, "エラー");
  EXPECT_EQ(error.message, "SPI設定が多すぎます。");
  ASSERT_EQ(in.archive.registrations.size(), 50u);
  EXPECT_EQ(in.archive.registrations[0], "data.sar|c:\\plug\\scrunarc.dll");
}

}  // namespace
}  // namespace qandor::test
