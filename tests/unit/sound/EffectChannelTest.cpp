// Effect channels: timing, volumes, stops, loads, other formats, voices and auto mode.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundFixture.h"
#include "sound/Mixer.h"

namespace qandor::test {
namespace {

// Runs short sound scripts and checks them from three sides: the samples the platform rendered,
// the channel table in in.sound, and what the mixer says is playing. Audio advances with the
// scripts' waits at 44100 frames a second, so a time turns into an exact frame number. The test
// waves hold one constant level, which lets a single sample show the gain. Left returns everything
// rendered since the test began, so loops over several cases release the sound first and note the
// frame at which their own part starts.
constexpr int16_t kLevel = 10000;

class EffectChannelTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Write("tone.wav", FlatWave(441, kLevel));    // 10 ms
    Write("long.wav", FlatWave(44100, kLevel));  // 1 s
  }
};

TEST_F(EffectChannelTest, ASoundStartsAtTheSampleOfItsCommand) {
  Run("wait 100\ndwave 1,\"tone.wav\"\nwait 100");
  std::vector<int16_t> left = Left();
  auto [first, last] = Sounding(left);
  // 100 ms are 4410 frames, and the second value is one past the last sounding frame: 4410 + 441 =
  // 4851.
  EXPECT_EQ(first, 4410);
  EXPECT_EQ(last, 4410 + 441);
  EXPECT_EQ(left[first], kLevel);
}

TEST_F(EffectChannelTest, VolumesMapToGains) {
  struct Case {
    const char* command;
    int channel;
    // The gain is 10 to the power of -(100 - volume) / 80, a quarter of a decibel per step: volume
    // 60 is 40 steps down, 10 to the -0.5, so a sample of 10000 becomes about 3162. Volume 0 is
    // the exception and is fully silent, where the formula would still leave about 0.056.
    double gain;
  } cases[] = {
      {"voicevol 100", 0, 1.0},
      {"voicevol 0", 0, 0.0},
      {"voicevol 60", 0, std::pow(10, -0.5)},
      {"sevol 76", 5, std::pow(10, -0.3)},
      {"sevol 0", 49, 0.0},
  };
  for (const Case& c : cases) {
    // Ends the previous case's one-second sound, which would otherwise be mixed into this one.
    ReleaseSound(in);
    uint64_t at = platform.RenderedAudioFrames();
    Run(std::string(c.command) + "\ndwave " + std::to_string(c.channel) + ",\"long.wav\"\nwait 10");
    std::vector<int16_t> left = Left();
    ASSERT_GT(left.size(), at + 10);
    EXPECT_NEAR(left[at + 5], kLevel * c.gain, 1.0) << c.command;
  }
}

TEST_F(EffectChannelTest, VolumeCommandsRecordAttenuations) {
  Run("sevol 40\ngetsevol %1\nvoicevol 30\ngetvoicevol %2\nchvol 7,50\nmp3vol 80\ngetbgmvol %3");
  // What is stored is the attenuation, 100 minus the volume, while the get commands give the
  // volume back. sevol 40 therefore stores 60, on channels 1 to 51 but not on the voice channel 0,
  // and the later chvol changes channel 7 alone.
  for (int c = 1; c < 7; ++c) EXPECT_EQ(in.sound.channels[c].attenuation, 60) << c;
  EXPECT_EQ(in.sound.channels[7].attenuation, 50);
  for (int c = 8; c <= 51; ++c) EXPECT_EQ(in.sound.channels[c].attenuation, 60) << c;
  EXPECT_EQ(in.sound.channels[0].attenuation, 70);
  EXPECT_EQ(in.vars.numbers[1], 40);
  EXPECT_EQ(in.vars.numbers[2], 30);
  EXPECT_EQ(in.vars.numbers[3], 80);
}

TEST_F(EffectChannelTest, VolumesOutsideTheRangeEndTheRun) {
  for (const char* command : {"voicevol 101", "bgmvol -1", "sevol 200", "defmp3vol 101"}) {
    FatalError error = RunError(command);
    // For a volume out of range the explanation is in the title and the message is the bare word;
    // the errors of the get commands below carry their text in the message.
    EXPECT_EQ(error.title, "ボリュームは０～１００です。") << command;
    EXPECT_EQ(error.message, "エラー") << command;
  }
  FatalError error = RunError("getsevol 1");
  EXPECT_EQ(error.message, "getsevolの第一引数は数字変数です。");
  // getmp3vol reports its error under the name getbgmvol.
  error = RunError("getmp3vol 1");
  EXPECT_EQ(error.message, "getbgmvolの第一引数は数字変数です。");
}

TEST_F(EffectChannelTest, StopsSilenceAtOnce) {
  // Three ways to stop a channel: the stop command, an empty file name and a channel volume of -1.
  // Each must also clear the channel's loaded flag.
  for (const char* stop : {"dwavestop 3", "dwave 3,\"\"", "chvol 3,-1"}) {
    ReleaseSound(in);
    uint64_t at = platform.RenderedAudioFrames();
    Run(std::string("dwaveloop 3,\"tone.wav\"\nwait 50\n") + stop + "\nwait 50");
    std::vector<int16_t> left = Left();
    // Cuts off what earlier cases rendered, so that frame 0 is the start of this loop. 50 ms are
    // 2205 frames, five rounds of the 10 ms tone.
    auto sounding = Sounding(std::vector<int16_t>(left.begin() + static_cast<long>(at), left.end()));
    EXPECT_EQ(sounding.first, 0) << stop;
    EXPECT_EQ(sounding.second, 2205) << stop;  // exactly 50 ms, then nothing
    EXPECT_EQ(in.sound.channels[3].loaded, 0) << stop;
  }
}

TEST_F(EffectChannelTest, StopAllSoundStopsLoopsOnlyWhenAsked) {
  Run("dwaveloop 2,\"tone.wav\"\ndwave 4,\"long.wav\"");
  StopAllSound(in, false);
  EXPECT_TRUE(in.sound.mixer->IsPlaying(2));
  StopAllSound(in, true);
  EXPECT_FALSE(in.sound.mixer->IsPlaying(2));
  EXPECT_TRUE(in.sound.mixer->IsPlaying(4));  // a one-shot plays on
}

TEST_F(EffectChannelTest, AFinishedOneShotIsReleasedByTheTimerAndALoopIsNot) {
  // The tone is over after 10 ms, but its table entry is cleared only when the timer runs, so the
  // script waits far longer.
  Run("dwave 1,\"tone.wav\"\ndwaveloop 2,\"tone.wav\"\nwait 150");
  EXPECT_EQ(in.sound.channels[1].loaded, 0);
  EXPECT_EQ(in.sound.channels[1].playing, 0);
  EXPECT_EQ(in.sound.channels[2].loaded, 1);
}

TEST_F(EffectChannelTest, LoadThenPlayAndRestart) {
  Run("dwaveload 6,\"tone.wav\"\nwait 20\ndwaveplay 6\nwait 20\ndwave 6,\"long.wav\"\nwait 20");
  auto [first, last] = Sounding(Left());
  // Each wait of 20 ms renders 882 frames: the tone starts at 882, the long file at 1764, and it
  // is still sounding when the rendering stops at 2646.
  EXPECT_EQ(first, 882);        // the load alone plays nothing
  EXPECT_EQ(last, 1764 + 882);  // the new file replaced the old at once
}

TEST_F(EffectChannelTest, WithSoundOffNothingPlaysAndTheChannelIsReleasedAnyway) {
  Run("dwaveloop 1,\"tone.wav\"");
  in.sound.soundOn = 0;
  // The new sound never starts, yet the command still releases the channel first, which ends the
  // loop already running there.
  Run("dwave 1,\"tone.wav\"\nwait 20");
  EXPECT_EQ(in.sound.channels[1].loaded, 0);
  EXPECT_FALSE(in.sound.mixer->IsPlaying(1));
}

TEST_F(EffectChannelTest, ChannelsOutsideTheTableAreIgnored) {
  // The last channel is 51, so 52 is the first number past the table. Such commands are skipped
  // without an error, and Sounding gives -1 for silence.
  Run("dwave 52,\"tone.wav\"\ndwave -1,\"tone.wav\"\nchvol 99,10\ndwavestop 60\nwait 20");
  EXPECT_EQ(Sounding(Left()).first, -1);
}

TEST_F(EffectChannelTest, MissingAndDamagedFiles) {
  FatalError error = RunError("dwave 1,\"none.wav\"");
  EXPECT_EQ(error.title, "ロードエラー");
  EXPECT_EQ(error.message, "ファイルnone.wavを開けません。");
  // After nodv the same missing file no longer ends the run.
  Run("nodv\ndwave 1,\"none.wav\"");
  // Damaged files play what they hold or nothing, and the game goes on.
  Write("cut.wav", FlatWave(441, kLevel).substr(0, 44 + 400));
  Write("junk.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  Write("lying.wav", WaveBytes(std::string(16, '\xff'), "abcd", 4));
  std::fflush(stderr);
  Run("dwave 1,\"cut.wav\"\ndwave 2,\"junk.wav\"\ndwave 3,\"lying.wav\"\nwait 20");
  auto [first, last] = Sounding(Left());
  // The cut kept 44 bytes of header and 400 of data, at 4 bytes a frame.
  EXPECT_EQ(last - first, 100);  // the 100 frames the cut file holds
  EXPECT_EQ(in.sound.channels[2].loaded, 0);
  EXPECT_EQ(in.sound.channels[3].loaded, 0);
}

TEST_F(EffectChannelTest, OtherFormatsAreConverted) {
  // 8-bit mono at 22050 Hz becomes 16-bit stereo at 44100 Hz, twice as long.
  std::string data(2205, static_cast<char>(0xC0));
  Write("mono8.wav", WaveBytes(PcmFormat(1, 22050, 8), data, static_cast<uint32_t>(data.size())));
  // 2205 one-byte frames at 22050 Hz last 100 ms, which is 4410 frames at 44100 Hz. Unsigned 8-bit
  // audio rests at 0x80, so 0xC0 lies 0x40 above silence, or 16384 in 16 bits. The tolerances
  // leave room for the resampler.
  Run("dwave 1,\"mono8.wav\"\nwait 200");
  std::vector<int16_t> left = Left();
  auto [first, last] = Sounding(left);
  EXPECT_NEAR(last - first, 4410, 40);
  EXPECT_NEAR(left[first + 2000], 0x40 << 8, 200);
}

TEST_F(EffectChannelTest, ShortSoundsUseChannelTenOnceEffectsExist) {
  Run("dsound");
  PlaySoundEffect(in, "tone.wav", 0);
  EXPECT_EQ(in.sound.channels[10].loaded, 1);
  EXPECT_TRUE(in.sound.mixer->IsPlaying(10));
}

TEST_F(EffectChannelTest, VoiceShorthandsPlayFromTheVoiceFolder) {
  Write("voice/a01.wav", FlatWave(441, kLevel));
  // The letters after dv or v name the file, so both commands play voice/a01.wav: dva01 on channel
  // 0, va01 on the separate wave slot with voiceOnMci set.
  Run("dva01");
  EXPECT_TRUE(in.sound.mixer->IsPlaying(0));
  Run("va01");
  EXPECT_EQ(in.sound.voiceOnMci, 1);
  EXPECT_TRUE(in.sound.mixer->IsPlaying(kWaveSlot));
  StopClickedVoice(in);
  EXPECT_FALSE(in.sound.mixer->IsPlaying(kWaveSlot));
  EXPECT_EQ(in.sound.voiceOnMci, 0);
}

TEST_F(EffectChannelTest, AutoModeWaitsForTheVoice) {
  Write("voice/a01.wav", FlatWave(44100, kLevel));  // 1 s
  Run("dva01");
  EXPECT_FALSE(AutoModeVoiceFinished(in));
  Run("wait 1000");
  EXPECT_TRUE(AutoModeVoiceFinished(in));
  EXPECT_EQ(in.sound.channels[0].loaded, 0);  // released by the wait
}

// Music that loops never ends, and a voice that was only loaded never
// starts: neither holds auto mode. A voice that plays once does.
TEST_F(EffectChannelTest, AutoModeWaitsOnlyForVoicesThatEnd) {
  Write("voice/a01.mp3", FlatWave(44100, kLevel));  // any file the decoder reads
  struct Case {
    const char* script;
    bool waits;
  } cases[] = {
      {"waveloop \"long.wav\"", false},    {"wave \"long.wav\"", true},
      {"mva01\nbgm \"long.wav\"", false},  {"mva01", true},
      {"dwaveload 0,\"long.wav\"", false}, {"dwaveload 0,\"long.wav\"\ndwaveplay 0", true},
  };
  for (const Case& c : cases) {
    ReleaseSound(in);
    // Cleared by hand so that a voice from the case before cannot make this one wait.
    in.sound.voiceOnMedia = 0;
    Run(c.script);
    // The function tells whether the voice is finished, the opposite of whether auto mode waits.
    EXPECT_EQ(AutoModeVoiceFinished(in), !c.waits) << c.script;
  }
}

}  // namespace
}  // namespace qandor::test
