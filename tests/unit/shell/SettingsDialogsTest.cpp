// The settings dialogs as state machines answered from a replay: what each
// answer does to the state, and that the window's messages go on while a
// dialog is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Replay.h"
#include "shell/MenuCommands.h"
#include "shell/SettingsDialogs.h"
#include "tests/unit/sound/SoundFixture.h"

namespace qandor {
namespace {

// A test queues timed answers with Replay and then runs a menu command, which returns only after
// its dialog has closed; the interpreter's state is checked after that. Each test works in its own
// temporary folder because the CD dialog lists folders of the working directory.
struct SettingsDialogsTest : ::testing::Test {
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable
    // array.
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
  // Each line holds a time in milliseconds, an action and its arguments, as in "300 slider 1 40".
  // It must be called before the command that opens the dialog, since that command waits for the
  // answers.
  void Replay(const std::string& text) {
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, events, error)) << error;
    platform.SetReplay(std::move(events));
  }
  static void MakeTrackFolder(const std::string& name) {
    ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
    // The track's content is a single letter, which is enough for the folder to be offered.
    std::ofstream(name + "/track02.ogg") << "x";
  }
  HeadlessPlatform platform;
  WiredInterpreter in{platform};
  std::string folder_, previous_;
};

TEST_F(SettingsDialogsTest, VolumeSlidersApplyToTheirChannels) {
  // Slider 0 is the voice on channel 0, slider 1 the effects, checked at both ends of channels 1
  // to 49, and slider 2 the music on 50 and 51. The values stay although the dialog ends with
  // cancel, because a slider applies when it moves.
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
  // With the music slider removed, the 90 is ignored and the old 10 stays. The 500 for the voice
  // is cut to 100.
  Replay("0 slider 2 90\n0 slider 0 500\n0 cancel\n");
  RunMenuCommand(in, kMenuVolumeDialog);
  EXPECT_EQ(in.sound.bgmAttenuation, 10);
  EXPECT_EQ(in.sound.voiceAttenuation, 100);
}

TEST_F(SettingsDialogsTest, ADialogWaitsForItsAnswerWhileTheTimerGoesOn) {
  platform.SetTimer(1, 100);
  // The answers are 400 ms apart while the timer fires every 100 ms, so timer messages fall due
  // while the dialog is still open.
  Replay("300 slider 1 40\n700 cancel\n");
  RunMenuCommand(in, kMenuVolumeDialog);
  EXPECT_GE(platform.Now(), 700u);
  EXPECT_EQ(in.sound.effectAttenuation, 40);
  EXPECT_EQ(in.shell.lastMessage, WM_TIMER);  // dispatched while the dialog stood
}

TEST_F(SettingsDialogsTest, AnUnansweredDialogClosesAsByEsc) {
  // No replay is set, so nobody answers. The command must still return, and the speed must stay as
  // it was.
  in.text.window.textSpeed = 30;
  RunMenuCommand(in, kMenuTextSpeedDialog);
  EXPECT_FALSE(platform.DialogOpen());
  EXPECT_EQ(in.text.window.textSpeed, 30);
}

TEST_F(SettingsDialogsTest, TextSpeedIsTakenWhenTheDialogCloses) {
  in.text.window.textSpeed = -1;  // the menu's speed: opens at the minimum
  in.text.window.textSpeedMin = 10;
  in.text.window.textSpeedMax = 90;
  // 5 lies below the minimum, so 10 is stored, both as the window's speed and as the menu's first
  // speed.
  Replay("0 slider 0 5\n0 ok\n");
  RunMenuCommand(in, kMenuTextSpeedDialog);
  EXPECT_EQ(in.text.window.textSpeed, 10);
  EXPECT_EQ(in.text.window.menuTextSpeeds[0], 10);
  // Cancel takes the value too: closing in either way stores the slider's position, unlike the CD
  // dialog, where cancel keeps the old folder.
  Replay("0 slider 0 55\n0 cancel\n");
  RunMenuCommand(in, kMenuTextSpeedDialog);
  EXPECT_EQ(in.text.window.textSpeed, 55);
  EXPECT_EQ(in.text.window.menuTextSpeeds[0], 55);
}

TEST_F(SettingsDialogsTest, TheCdDialogOffersFoldersWithTracksAfterDefault) {
  MakeTrackFolder("cd");
  MakeTrackFolder("disc2");
  ASSERT_EQ(mkdir("pictures", 0700), 0);
  // "pictures" has no track and is left out. "default" is not in this list either; it is a choice
  // of the dialog itself.
  EXPECT_EQ(CdFolderChoices(""), (std::vector<std::string>{"cd", "disc2"}));
  struct Case {
    const char* replay;
    std::string before, after;
  };
  // The choice "default" is stored as an empty cdDrive. A change needs ok: cancel leaves the
  // folder as it was.
  const Case cases[] = {
      {"0 folder disc2\n0 ok\n", "", "disc2"},
      {"0 folder default\n0 ok\n", "disc2", ""},
      {"0 folder disc2\n0 cancel\n", "cd", "cd"},
      {"0 folder nowhere\n0 ok\n", "cd", "cd"},  // a folder that does not exist is not taken
      {"0 ok\n", "cd", "cd"},                    // the current folder is selected at the start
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

// The dialogs drive the players while a game plays: the replay opens the
// dialog through its menu item during a wait and answers it.
class DialogSoundTest : public test::SoundTest {
 protected:
  // `events` with times counted from now.
  void ReplayFromNow(const std::vector<std::pair<int, std::string>>& events) {
    // Replay times are absolute on the platform's clock, which has already advanced in earlier
    // cases, so the current time is added. An event for 150 at time 400 becomes 550.
    std::string text;
    for (const auto& [after, event] : events)
      text += std::to_string(platform.Now() + static_cast<uint32_t>(after)) + " " + event + "\n";
    std::vector<ReplayEvent> parsed;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, parsed, error)) << error;
    platform.SetReplay(std::move(parsed));
  }
};

// The waves hold one constant sample value, so a single sample shows the gain in force at that
// moment.
constexpr int16_t kLevel = 10000;

TEST_F(DialogSoundTest, VolumeSlidersSetTheVolumeOfWhatPlays) {
  Write("long.wav", test::FlatWave(88200, kLevel));
  // An amplitude factor is 10^(dB/20), so -15 dB gives 10^-0.75, about 0.178, and the level 10000
  // falls to about 1778.
  const double quieter = std::pow(10.0, -0.75);  // attenuation 60: -15 dB
  struct Case {
    const char* play;
    const char* slider;
    double gain;
  };
  const Case cases[] = {
      {"dwaveloop 1,\"long.wav\"", "slider 1 60", quieter},
      {"dwaveloop 0,\"long.wav\"", "slider 0 100", 0.0},
      {"dwaveloop 0,\"long.wav\"", "slider 1 100", 1.0},  // the effects slider leaves the voice
      {"bgm \"long.wav\"", "slider 2 60", quieter},
      {"loopbgm \"long.wav\",\"long.wav\"", "slider 2 60", quieter},
  };
  for (const Case& c : cases) {
    // Looping sounds of the previous case would mix into this one, and its attenuation would still
    // stand on the channels. Both are cleared before anything plays.
    ReleaseSound(in);
    in.sound.voiceAttenuation = in.sound.effectAttenuation = in.sound.bgmAttenuation = 0;
    ApplyVolumeAttenuations(in);
    // The dialog opens 100 ms into the wait, the slider moves at 150 and the dialog closes at 200.
    // That leaves about half of the 400 ms at the new level.
    ReplayFromNow({{100, "menu 40024"}, {150, c.slider}, {200, "cancel"}});
    // Left returns the audio of all cases so far, so the start of this case is remembered as an
    // offset.
    const size_t from = platform.RenderedAudioFrames();
    Run(std::string(c.play) + "\nwait 400");
    const std::vector<int16_t> left = Left();
    // 400 ms at 44100 Hz are 17640 frames; 17000 leaves some slack.
    ASSERT_GT(left.size(), from + 17000) << c.play;
    EXPECT_EQ(left[from + 2205], kLevel) << c.play;  // 50 ms: before the dialog
    // The last sample is well past the slider move. The tolerance covers rounding to whole sample
    // values.
    EXPECT_NEAR(left.back(), kLevel * c.gain, 1.5) << c.play << " " << c.slider;
  }
}

TEST_F(DialogSoundTest, ANewCdFolderPlaysTheTrackFromItAtOnce) {
  Write("cd/track02.wav", test::FlatWave(44100, kLevel));
  ASSERT_EQ(mkdir("disc2", 0700), 0);
  // Both folders hold the same track at different levels, so the output shows which folder is
  // playing: 10000 for cd, 2500 for disc2.
  Write("disc2/track02.wav", test::FlatWave(44100, kLevel / 4));
  struct Case {
    const char* folder;
    int16_t level;
    const char* drive;
  };
  // The cases build on each other: the first leaves the starting folder for disc2, and the second
  // returns with "default", which plays from cd again.
  const Case cases[] = {{"disc2", kLevel / 4, "disc2"}, {"default", kLevel, ""}};
  // A fade of 1000 ms is set so that a change that waited for it would push the time measured
  // below past 600 ms.
  Run("cdfadeout 1000\nplay \"*2\"\nwait 50");
  for (const Case& c : cases) {
    ReplayFromNow({{100, "menu 40020"}, {150, std::string("folder ") + c.folder}, {200, "ok"}});
    const uint32_t began = platform.Now();
    Run("wait 400");
    EXPECT_LT(platform.Now() - began, 600u) << c.folder;  // the change takes no fade
    EXPECT_EQ(in.sound.cdDrive, c.drive);
    // The track number survives the change; only the folder it is read from differs.
    EXPECT_EQ(in.sound.currentCdTrack, 2);
    EXPECT_EQ(Left().back(), c.level) << c.folder;
  }
}

}  // namespace
}  // namespace qandor
