// The settings dialogs as state machines answered from a replay: what each
// answer does to the state, and that the window's messages go on while a
// dialog is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Encoding.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Replay.h"
#include "shell/Interpreter.h"
#include "shell/MenuCommands.h"
#include "shell/SettingsDialogs.h"

namespace qandor {
namespace {

struct SettingsDialogsTest : ::testing::Test {
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    char pattern[] = "/tmp/qandor-dialogs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    platform.SetReportStream(nullptr);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void Replay(const std::string& text) {
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, events, error)) << error;
    platform.SetReplay(std::move(events));
  }
  static void MakeTrackFolder(const std::string& name) {
    ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
    std::ofstream(name + "/track02.ogg") << "x";
  }
  HeadlessPlatform platform;
  Interpreter in{platform};
  std::string folder_, previous_;
};

TEST_F(SettingsDialogsTest, VolumeSlidersApplyToTheirChannels) {
  Replay("0 slider 0 100\n0 slider 1 60\n0 slider 2 25\n0 cancel\n");
  RunMenuCommand(in, kMenuVolumeDialog);
  EXPECT_EQ(platform.OpenedDialogs(), std::vector<std::string>{SjisToUtf8("ボリュームの設定")});
  EXPECT_FALSE(platform.DialogOpen());
  EXPECT_EQ(in.sound.voiceAttenuation, 100);
  EXPECT_EQ(in.sound.effectAttenuation, 60);
  EXPECT_EQ(in.sound.bgmAttenuation, 25);
  EXPECT_EQ(in.sound.channels[0].attenuation, 100);
  EXPECT_EQ(in.sound.channels[1].attenuation, 60);
  EXPECT_EQ(in.sound.channels[49].attenuation, 60);
  EXPECT_EQ(in.sound.channels[50].attenuation, 25);
  EXPECT_EQ(in.sound.channels[51].attenuation, 25);
}

TEST_F(SettingsDialogsTest, TheBgmSliderDoesNothingAfterDelbgmvolAndValuesStayInRange) {
  in.sound.bgmAttenuation = 10;
  in.sound.bgmSliderRemoved = 1;
  Replay("0 slider 2 90\n0 slider 0 500\n0 cancel\n");
  RunMenuCommand(in, kMenuVolumeDialog);
  EXPECT_EQ(in.sound.bgmAttenuation, 10);
  EXPECT_EQ(in.sound.voiceAttenuation, 100);
}

TEST_F(SettingsDialogsTest, ADialogWaitsForItsAnswerWhileTheTimerGoesOn) {
  platform.SetTimer(1, 100);
  Replay("300 slider 1 40\n700 cancel\n");
  RunMenuCommand(in, kMenuVolumeDialog);
  EXPECT_GE(platform.Now(), 700u);
  EXPECT_EQ(in.sound.effectAttenuation, 40);
  EXPECT_EQ(in.shell.lastMessage, WM_TIMER);  // dispatched while the dialog stood
}

TEST_F(SettingsDialogsTest, AnUnansweredDialogClosesAsByEsc) {
  in.text.window.textSpeed = 30;
  RunMenuCommand(in, kMenuTextSpeedDialog);
  EXPECT_FALSE(platform.DialogOpen());
  EXPECT_EQ(in.text.window.textSpeed, 30);
}

TEST_F(SettingsDialogsTest, TextSpeedIsTakenWhenTheDialogCloses) {
  in.text.window.textSpeed = -1;  // the menu's speed: opens at the minimum
  in.text.window.textSpeedMin = 10;
  in.text.window.textSpeedMax = 90;
  Replay("0 slider 0 5\n0 ok\n");
  RunMenuCommand(in, kMenuTextSpeedDialog);
  EXPECT_EQ(in.text.window.textSpeed, 10);
  EXPECT_EQ(in.text.window.menuTextSpeeds[0], 10);
  Replay("0 slider 0 55\n0 cancel\n");
  RunMenuCommand(in, kMenuTextSpeedDialog);
  EXPECT_EQ(in.text.window.textSpeed, 55);
  EXPECT_EQ(in.text.window.menuTextSpeeds[0], 55);
}

TEST_F(SettingsDialogsTest, TheCdDialogOffersFoldersWithTracksAfterDefault) {
  MakeTrackFolder("cd");
  MakeTrackFolder("disc2");
  ASSERT_EQ(mkdir("pictures", 0700), 0);
  EXPECT_EQ(CdFolderChoices(""), (std::vector<std::string>{"cd", "disc2"}));
  struct Case {
    const char* replay;
    std::string before, after;
  };
  const Case cases[] = {
      {"0 folder disc2\n0 ok\n", "", "disc2"},
      {"0 folder default\n0 ok\n", "disc2", ""},
      {"0 folder disc2\n0 cancel\n", "cd", "cd"},
      {"0 folder nowhere\n0 ok\n", "cd", "cd"},  // a folder that does not exist is not taken
      {"0 ok\n", "cd", "cd"},                   // the current folder is selected at the start
  };
  for (const Case& c : cases) {
    in.sound.cdDrive = c.before;
    Replay(c.replay);
    RunMenuCommand(in, kMenuCdDrive);
    EXPECT_EQ(in.sound.cdDrive, c.after) << c.replay;
  }
}

TEST_F(SettingsDialogsTest, OneDialogAtATime) {
  // The volume dialog posts the CD dialog's command while it is open: the
  // command runs, but no second dialog opens over the first.
  Replay("0 menu 40020\n10 cancel\n");
  RunMenuCommand(in, kMenuVolumeDialog);
  EXPECT_EQ(platform.OpenedDialogs().size(), 1u);
}

}  // namespace
}  // namespace qandor
