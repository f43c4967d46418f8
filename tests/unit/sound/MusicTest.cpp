// Music players: intro and loop, fades, compressed formats, media music and MIDI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "SoundFixture.h"
#include "core/GraphicsState.h"
#include "shell/MenuCommands.h"
#include "sound/MidiSynth.h"
#include "sound/Mixer.h"
#include "sound/Music.h"
#include "sound/SoundDevice.h"

namespace qandor::test {
namespace {

constexpr int16_t kLevel = 8000;

class MusicTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Write("intro.wav", FlatWave(4410, kLevel));    // 100 ms
    Write("loop.wav", FlatWave(441, kLevel / 2));  // 10 ms
    Write("long.wav", FlatWave(88200, kLevel));    // 2 s
    for (const char* name : {"tone.mp3", "tone.ogg", "tone_adpcm.wav"}) {
      std::string command = std::string("cp '") + QANDOR_SOUND_FIXTURES + "/" + name + "' .";
      ASSERT_EQ(system(command.c_str()), 0);
    }
  }
  // Frames of sound in [from, to) of the left channel.
  static long NonSilent(const std::vector<int16_t>& s, size_t from, size_t to) {
    long n = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) n += s[i] != 0;
    return n;
  }
};

TEST_F(MusicTest, IntroHandsOverToTheLoopWithoutGapOrOverlap) {
  Run("loopbgm \"intro.wav\",\"loop.wav\"\nwait 300");
  std::vector<int16_t> left = Left();
  for (size_t i = 0; i < 4410; ++i) ASSERT_EQ(left[i], kLevel) << i << " of " << left.size();
  for (size_t i = 4410; i < 13000; ++i) ASSERT_EQ(left[i], kLevel / 2) << i;
  EXPECT_EQ(in.sound.loopBgmState, kLoopBgmLoop);
  Run("loopbgmstop\nwait 10");
  EXPECT_EQ(NonSilent(Left(), 13231, 13672), 0);
  EXPECT_TRUE(in.sound.introName.empty());
}

TEST_F(MusicTest, AnIntroEndingDuringTheFadeOutHandsOverAtTheFadedLevel) {
  Run("loopbgm \"intro.wav\",\"loop.wav\"\nwait 50\nmp3fadeout 1000");
  const size_t at = platform.RenderedAudioFrames();
  Run("loopbgmstop");
  std::vector<int16_t> left = Left();
  EXPECT_GT(left[at + 441], kLevel * 0.9);              // the intro, hardly faded
  EXPECT_GT(left[at + 4410], 0);                        // the loop took over,
  EXPECT_LT(left[at + 4410], kLevel / 2);               // already fading
  EXPECT_LT(std::abs(left[at + 40000]), kLevel * 0.1);  // and fades with the rest
}

TEST_F(MusicTest, IntroThatIsNoWaveFileDoesNotPlay) {
  Run("loopbgm \"tone.mp3\",\"loop.wav\"\nwait 100");
  EXPECT_EQ(NonSilent(Left(), 0, 4410), 0);
}

TEST_F(MusicTest, CompressedFormatsPlayThroughTheDecoder) {
  struct Case {
    const char* script;
  } cases[] = {{"mp3 \"tone.mp3\""}, {"bgmonce \"tone.ogg\""}, {"dwave 1,\"tone_adpcm.wav\""}};
  for (const Case& c : cases) {
    ReleaseSound(in);
    size_t at = platform.RenderedAudioFrames();
    Run(std::string(c.script) + "\nwait 300");
    // A 100 ms tone at half scale: about 4410 sounding frames, none loud.
    std::vector<int16_t> left = Left();
    EXPECT_NEAR(NonSilent(left, at, at + 13230), 4410, 1500) << c.script;
    int peak = 0;
    for (size_t i = at; i < at + 13230; ++i) peak = std::max(peak, std::abs(int{left[i]}));
    EXPECT_NEAR(peak, 16384, 2500) << c.script;
  }
}

TEST_F(MusicTest, MediaMusicLoopsAndKnowsWhetherALoadRestoresIt) {
  Run("mp3 \"tone.mp3\"");
  EXPECT_EQ(in.sound.mediaRestoreOnLoad, 0);
  Run("bgm \"tone.mp3\"\nwait 1000");
  EXPECT_EQ(in.sound.mediaRestoreOnLoad, 1);
  EXPECT_EQ(in.sound.mediaLoop, 1);
  EXPECT_TRUE(in.sound.mixer->IsPlaying(kMediaSlot));  // still going after ten lengths
  Run("mp3save \"tone.mp3\"");
  EXPECT_EQ(in.sound.mediaRestoreOnLoad, 1);
  EXPECT_EQ(in.sound.currentMediaName, "tone.mp3");
  Run("mp3stop");
  EXPECT_TRUE(in.sound.currentMediaName.empty());
}

TEST_F(MusicTest, FadeOutTakesItsTime) {
  struct Case {
    bool skip;
    uint32_t low, high;
  } cases[] = {{false, 950, 1100}, {true, 95, 140}};
  for (const Case& c : cases) {
    Run("mp3fadeout 1000\nbgm \"long.wav\"");
    in.text.skipMode = c.skip;
    uint32_t began = platform.Now();
    Run("mp3stop");
    in.text.skipMode = 0;
    EXPECT_GE(platform.Now() - began, c.low) << c.skip;
    EXPECT_LE(platform.Now() - began, c.high) << c.skip;
  }
  // The volume falls over the fade: loud at its start, quiet near its end.
  Run("mp3fadeout 1000\nbgm \"long.wav\"\nwait 100");
  size_t at = platform.RenderedAudioFrames();
  Run("mp3stop");
  std::vector<int16_t> left = Left();
  EXPECT_GT(left[at + 441], kLevel * 0.9);
  EXPECT_LT(std::abs(left[at + 40000]), kLevel * 0.15);
  EXPECT_EQ(in.sound.bgmAttenuation, 0);  // put back after the fade
}

TEST_F(MusicTest, FadeInEndsAtTheMusicVolume) {
  uint32_t began = platform.Now();
  Run("bgmvol 50\nbgmfadein 500\nbgm \"long.wav\"");
  EXPECT_NEAR(static_cast<double>(platform.Now() - began), 500, 60);
  EXPECT_EQ(in.sound.bgmAttenuation, 50);
  std::vector<int16_t> left = Left();
  EXPECT_LT(left[200], kLevel * 0.1);
  EXPECT_NEAR(left.back(), kLevel * GainOfCentibels(-1250), 2.0);
}

// One note, a quarter second long.
std::string OneNoteMidi() {
  const unsigned char midi[] = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                60,  100, 48,  0x80, 60,  0,   0, 0xFF, 0x2F, 0};
  return std::string(reinterpret_cast<const char*>(midi), sizeof midi);
}

TEST_F(MusicTest, MidiRendersSound) {
  if (SoundFontPath().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  Write("song.mid", OneNoteMidi());
  Run("playonce \"song.mid\"\nwait 500");
  EXPECT_EQ(in.sound.currentMidiName, "song.mid");
  EXPECT_GT(NonSilent(Left(), 0, 22050), 2000);
  Run("play \"SONG.MID\"");  // the extension test is made in lower case
  EXPECT_EQ(in.sound.midiLoop, 1);
  Run("playstop\nwait 10");
  EXPECT_TRUE(in.sound.currentMidiName.empty());
}

// Media music may be a MIDI file too, and plays beside the MIDI player.
TEST_F(MusicTest, MediaMusicPlaysMidiFiles) {
  if (SoundFontPath().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  Write("song.mid", OneNoteMidi());
  Write("other.mid", OneNoteMidi());
  Run("bgmonce \"song.mid\"\nwait 500");
  EXPECT_GT(NonSilent(Left(), 0, 22050), 2000);
  EXPECT_EQ(in.sound.currentMediaName, "song.mid");
  // Both at once: each synthesiser renders its own file.
  Run("play \"other.mid\"\nbgm \"song.mid\"\nwait 500");
  EXPECT_TRUE(TheMixer(in).IsPlaying(kMediaSlot));
  EXPECT_TRUE(TheMixer(in).IsPlaying(kMidiSlot));
}

// A rest of a quarter second, then a quarter-second note: the first event
// the synthesiser gets comes late in the pass.
std::string RestThenNoteMidi() {
  return MidiHeader(0, 1) + MidiTrack(Bytes({48, 0x90, 60, 100, 48, 0x80, 60, 0}) + kMidiEnd);
}

TEST_F(MusicTest, MidiLoopsUntilStoppedAndPlaysOnceOtherwise) {
  if (SoundFontPath().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  Write("song.mid", RestThenNoteMidi());
  struct Case {
    const char* command;
    bool looping;
  } cases[] = {{"play", true}, {"playonce", false}, {"bgm", true}, {"bgmonce", false}};
  for (const Case& c : cases) {
    const size_t at = platform.RenderedAudioFrames();
    Run(std::string(c.command) + " \"song.mid\"\nwait 5000");
    // The sixth pass of half a second still sounds; one pass has long died away.
    const long late = NonSilent(Left(), at + 4 * 44100 + 11025, at + 5 * 44100);
    if (c.looping) EXPECT_GT(late, 2000) << c.command;
    else EXPECT_EQ(late, 0) << c.command;
    Run("playstop\nbgmstop");
  }
}

// Damaged files and files with nothing to play: one line each, nothing
// plays, and the game goes on.
TEST_F(MusicTest, AMidiFileWithNothingToPlayIsReportedAndSkipped) {
  if (SoundFontPath().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  struct File {
    const char* what;
    std::string bytes;
  } files[] = {
      {"the tag alone", "MThd"},
      {"an empty track", MidiHeader(0, 1) + MidiTrack("")},
      {"every event at the first tick",
       MidiHeader(0, 1) + MidiTrack(Bytes({0, 0x90, 60, 100, 0, 0x80, 60, 0}) + kMidiEnd)},
  };
  for (const File& f : files) {
    Write("bad.mid", f.bytes);
    for (const char* command : {"play", "playonce", "bgm"}) {
      const uint32_t began = platform.Now();
      ::testing::internal::CaptureStderr();
      Run(std::string(command) + " \"bad.mid\"\nwait 300\nmov %1,7");
      const std::string said = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(said.rfind("qandor: sound bad.mid: ", 0), 0u) << f.what << ", " << command << ": " << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << f.what << ", " << command << ": " << said;
      EXPECT_EQ(in.vars.numbers[1], 7);
      EXPECT_GE(platform.Now() - began, 300u);
      EXPECT_FALSE(TheMixer(in).IsPlaying(kMidiSlot)) << f.what << ", " << command;
      EXPECT_FALSE(TheMixer(in).IsPlaying(kMediaSlot)) << f.what << ", " << command;
      in.vars.numbers[1] = 0;
    }
  }
}

// Asked to loop a file that it cannot load, or that ends at its first tick,
// the synthesiser plays it once and the stream ends: a loop over it would
// start again at once, for ever, inside one render call.
TEST_F(MusicTest, TheSynthesiserLoopsOnlyAFileThatPlays) {
  if (SoundFontPath().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  MidiSynth* synth = TheSynth(in, in.sound.midi);
  ASSERT_NE(synth, nullptr);
  struct File {
    const char* what;
    std::string bytes;
  } files[] = {
      {"the tag alone", "MThd"},
      {"the header alone", MidiHeader(0, 1)},
      {"an empty track", MidiHeader(0, 1) + MidiTrack("")},
      {"every event at the first tick",
       MidiHeader(0, 1) + MidiTrack(Bytes({0, 0x90, 60, 100, 0, 0x80, 60, 0}) + kMidiEnd)},
      {"more tracks than load", MidiHeader(1, 128) + MidiTrack(kMidiNote + kMidiEnd)},
  };
  std::vector<int16_t> block(2 * 4410);
  for (const File& f : files) {
    Write("bad.mid", f.bytes);
    std::string error;
    std::unique_ptr<StreamSource> stream = synth->OpenFile("bad.mid", true, error);
    ASSERT_TRUE(stream) << f.what << ": " << error;
    int blocks = 0;  // of 100 ms
    while (blocks < 100 && stream->Read(block.data(), 4410) == 4410) ++blocks;
    EXPECT_LT(blocks, 100) << f.what << " still plays after 10 s";
  }
  // A file that plays loops.
  Write("song.mid", RestThenNoteMidi());
  std::string error;
  std::unique_ptr<StreamSource> stream = synth->OpenFile("song.mid", true, error);
  ASSERT_TRUE(stream) << error;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(stream->Read(block.data(), 4410), 4410u) << i;
}

// `play` takes a wave as well as a MIDI file; the wave player refuses a MIDI
// file quietly. Neither is a load error.
TEST_F(MusicTest, MusicPlayersTakeWaveAndMidiFilesAsTheyAre) {
  Write("song.mid", "MThd\0\0\0\6\0\0\0\1\0\x60");
  Run("play \"Intro.WAV\"\nwait 250");
  EXPECT_EQ(NonSilent(Left(), 0, 11025), 11025);  // looping without a gap
  EXPECT_EQ(in.sound.midiLoop, 1);
  Run("playstop\nwait 10\nwave \"song.mid\"\nwait 10");
  std::vector<int16_t> left = Left();
  EXPECT_EQ(NonSilent(left, left.size() - 882, left.size()), 0);
  EXPECT_TRUE(in.sound.currentMidiName.empty());
}

TEST_F(MusicTest, CdTracksAreFiles) {
  Write("cd/track02.wav", FlatWave(4410, kLevel));
  Write("cd/track03.wav", FlatWave(4410, kLevel / 2));
  Run("cdfadeout 0\nplayonce \"*9\"\nwait 50");  // above the last track: the last one
  EXPECT_EQ(in.sound.cdTrackCount, 3);
  EXPECT_EQ(Left()[100], kLevel / 2);
  Run("play \"*2\"\nwait 150");
  EXPECT_EQ(in.sound.currentCdTrack, 2);
  EXPECT_TRUE(in.sound.mixer->IsPlaying(kCdSlot));  // looping past its 100 ms
  Run("setcdvol -5\ngetcdvol %1\nplaystop");
  EXPECT_EQ(in.vars.numbers[1], 0);
  EXPECT_EQ(in.sound.currentCdTrack, -1);
}

TEST_F(MusicTest, CdFadeTakesTheFadeAndOneSecond) {
  Write("cd/track02.wav", FlatWave(4410, kLevel));
  Run("cdfadeout 500\nplay \"*2\"\nwait 10");
  uint32_t began = platform.Now();
  Run("playstop");
  EXPECT_NEAR(static_cast<double>(platform.Now() - began), 1500, 100);
  EXPECT_EQ(in.sound.cdVolume, 65535);
}

TEST_F(MusicTest, TheCdSwitchStopsTheMusicAndStartsItAgain) {
  Write("cd/track02.wav", FlatWave(4410, kLevel));
  Run("cdfadeout 0\nplay \"*2\"\nwait 50");
  RunMenuCommand(in, kMenuCdOff);
  size_t off = platform.RenderedAudioFrames();
  Run("wait 200");
  EXPECT_EQ(NonSilent(Left(), off, off + 8820), 0);
  EXPECT_EQ(in.sound.currentCdTrack, 2);  // kept for the switch back
  RunMenuCommand(in, kMenuCdOn);
  size_t on = platform.RenderedAudioFrames();
  Run("wait 200");
  EXPECT_EQ(NonSilent(Left(), on, on + 8820), 8820);  // looping again
  // Switched off, the music still stops for good.
  RunMenuCommand(in, kMenuCdOff);
  Run("playstop");
  RunMenuCommand(in, kMenuCdOn);
  size_t after = platform.RenderedAudioFrames();
  Run("wait 200");
  EXPECT_EQ(NonSilent(Left(), after, after + 8820), 0);
}

// The watchdog starts a looping track again every 1.1 s; a track file that is
// missing is said once, not at every try.
TEST_F(MusicTest, AMissingLoopingTrackIsReportedOnce) {
  Write("cd/track03.wav", FlatWave(4410, kLevel));
  std::string script = "play \"*2\"\n";
  for (int i = 0; i < 40; ++i) script += "wait 100\n";
  ::testing::internal::CaptureStderr();
  Run(script);
  std::string said = ::testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = said.find("CD track 2"); at != std::string::npos; at = said.find("CD track 2", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << said;
}

// The CD volume is the mixer's: set before any sound it opens no device and
// waits for the first track.
TEST_F(MusicTest, TheCdVolumeWaitsForTheFirstTrack) {
  Write("cd/track02.wav", FlatWave(4410, kLevel));
  Run("setcdvol 32768\nsetcdrestorevol 65535");
  EXPECT_FALSE(in.sound.mixer);
  Run("cdfadeout 0\nplay \"*2\"\nwait 50");
  EXPECT_NEAR(Left()[1000], kLevel / 2, 2);
}

TEST_F(MusicTest, ADiscOfOneDataTrackNeverPlays) {
  Write("cd/track01.wav", FlatWave(4410, kLevel));
  Run("play \"*1\"\nwait 50");
  EXPECT_EQ(NonSilent(Left(), 0, 2205), 0);
}

TEST_F(MusicTest, WavePlayerAndItsSettings) {
  Run("waveloop \"intro.wav\"\nwait 250");
  EXPECT_EQ(NonSilent(Left(), 0, 11025), 11025);  // looped without a gap
  Run("wave \"\"");
  EXPECT_TRUE(in.sound.currentWaveName.empty());
  in.text.skipMode = 1;
  Run("wave \"intro.wav\"");
  EXPECT_FALSE(in.sound.mixer->IsPlaying(kWaveSlot));
  in.text.skipMode = 1;
  Run("mode_wave_demo\nwave \"intro.wav\"");
  EXPECT_TRUE(in.sound.mixer->IsPlaying(kWaveSlot));
  in.text.skipMode = 0;
}

// A game saved while music plays, stopped, then loaded: the music of the
// save plays again (a one-shot wave has ended and stays silent), and the
// saved fields are what the save holds.
TEST_F(MusicTest, LoadingAGameStartsItsMusicAgain) {
  CreateScreenSurfaces(in.graphics, 640, 480);
  Write("cd/track02.wav", FlatWave(4410, kLevel));
  struct Case {
    const char* play;
    bool replayed;
  };
  const Case cases[] = {
      {"waveloop \"intro.wav\"", true},
      {"wave \"long.wav\"", false},
      {"cdfadeout 0:play \"*2\"", true},
      {"bgm \"long.wav\"", true},
      {"loopbgm \"intro.wav\",\"loop.wav\"", true},
  };
  for (const Case& c : cases) {
    ReleaseSound(in);
    in.vars.numbers[200] = 0;  // global: a load keeps it
    const size_t from = platform.RenderedAudioFrames();
    Run(std::string(c.play) +
        "\nsavegame 1\nif %200 == 1 goto *loaded\nmov %200,1\nstop:loopbgmstop\nwait 200\n"
        "loadgame 1\n*loaded\nwait 200");
    const std::vector<int16_t> left = Left();
    ASSERT_GE(left.size(), from + 2 * 8820) << c.play;
    const size_t stopped = left.size() - 8820 - 4410, loaded = left.size() - 4410;
    EXPECT_EQ(left[stopped], 0) << c.play;
    EXPECT_EQ(left[loaded] != 0, c.replayed) << c.play;
  }
  // What the last save names stays named after its load.
  EXPECT_EQ(in.sound.introName, "intro.wav");
  EXPECT_EQ(in.sound.loopName, "loop.wav");
}

TEST_F(MusicTest, SoundPressRegistrationsAreLimited) {
  std::string script;
  for (int i = 0; i < 50; ++i) script += "soundpressplgin \"SP.dll|OGG\"\n";
  Run(script);
  EXPECT_EQ(in.sound.soundPressPlugins[0], "sp.dll|ogg");
  FatalError error = RunError("soundpressplgin \"sp.dll|ogg\"");
  EXPECT_EQ(error.title, "エラー");
  EXPECT_EQ(error.message, "Sound press plug-in設定が多すぎます。");
}

}  // namespace
}  // namespace qandor::test
