// The media module loaded on demand: without it (missing, or not a module
// of this program) every compressed sound, MIDI file and video fails as a
// file that cannot be decoded does, one line says why once, and the game
// goes on; plain waves in the mixer's own format still play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "modules/MediaModule.h"
#include "sound/MediaDecoder.h"

namespace qandor::test {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class MediaModuleTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    for (const std::string& file : {std::string(QANDOR_SOUND_FIXTURES) + "/tone.mp3",
                                    std::string(QANDOR_SOUND_FIXTURES) + "/tone_adpcm.wav",
                                    std::string(QANDOR_VIDEO_FIXTURES) + "/colours.mpg"}) {
      ASSERT_EQ(std::system(("cp '" + file + "' .").c_str()), 0);
    }
    const unsigned char midi[] = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                  0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                  60,  100, 48,  0x80, 60,  0,   0, 0xFF, 0x2F, 0};
    Write("song.mid", std::string(reinterpret_cast<const char*>(midi), sizeof midi));
    Write("flat.wav", FlatWave(4410, 8000));
    std::string half = WaveBytes(PcmFormat(1, 22050, 16), std::string(4410, '\x10'), 4410);
    Write("half.wav", half);
  }
  void TearDown() override {
    SoundTest::TearDown();
    SetMediaModulePath(QANDOR_MEDIA_MODULE);
  }

  // Runs a game that opens every kind of media twice; what it said.
  std::string RunEveryKindOfMedia() {
    ::testing::internal::CaptureStderr();
    Run("bgm \"tone.mp3\"\ndwave 1,\"tone_adpcm.wav\"\nplay \"song.mid\"\n"
        "mpegplay2 %5,\"colours.mpg\",0\ndwave 2,\"half.wav\"\nwait 50\n"
        "bgm \"tone.mp3\"\ndwave 1,\"tone_adpcm.wav\"\nplay \"song.mid\"\n"
        "mpegplay2 %6,\"colours.mpg\",0\ndwave 3,\"flat.wav\"\nwait 50\nmov %7,1");
    return ::testing::internal::GetCapturedStderr();
  }

  // With a module that cannot be loaded in the media module's place: one
  // line with `reason`, every video refused, only the wave that needs no
  // resampler heard.
  void ExpectMediaOff(const char* reason) {
    std::string said = RunEveryKindOfMedia();
    EXPECT_EQ(Count(said, "\n"), 1u) << said;
    EXPECT_EQ(Count(said, "media module libqandor_media.so cannot be loaded"), 1u) << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_EQ(in.vars.numbers[5], 0);
    EXPECT_EQ(in.vars.numbers[6], 0);
    EXPECT_EQ(in.vars.numbers[7], 1);
    long sounding = 0;
    for (int16_t s : Left()) sounding += s != 0;
    EXPECT_EQ(sounding, 2205) << "the 50 ms of flat.wav the last wait lets play";
  }
};

TEST_F(MediaModuleTest, AMissingModuleIsToldOnceAndTheGameGoesOn) {
  SetMediaModulePath(folder_ + "/nowhere/libqandor_media.so");
  ExpectMediaOff("No such file or directory");
}

// A file in the module's place that is no media module of this program.
struct WrongModule {
  const char* name;
  const char* module;  // null: a text file of the game folder
  const char* reason;
};

class WrongMediaModuleTest : public MediaModuleTest, public ::testing::WithParamInterface<WrongModule> {};

TEST_P(WrongMediaModuleTest, IsRefusedAndTheGameGoesOn) {
  std::string module = GetParam().module ? GetParam().module : folder_ + "/libqandor_media.so";
  Write(folder_ + "/libqandor_media.so", std::string(256, '#') + " a text file, no shared object\n");
  SetMediaModulePath(module);
  ExpectMediaOff(GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WrongMediaModuleTest,
    ::testing::Values(WrongModule{"NoSharedObject", nullptr, "invalid ELF header"},
                      WrongModule{"NoEntryPoint", QANDOR_TEST_ARCHIVE_PLUGIN, "no qandor_media_module in it"},
                      WrongModule{"AnotherVersion", QANDOR_TEST_OTHER_MEDIA_MODULE,
                                  "built for another version of the program"}),
    [](const ::testing::TestParamInfo<WrongModule>& info) { return std::string(info.param.name); });

// Loaded ahead of a game's plug-in, a module that is missing says nothing
// until the game first plays media, and then once.
TEST_F(MediaModuleTest, ALoadBeforePlugInsLeavesTheReportToTheFirstUse) {
  SetMediaModulePath(folder_ + "/nowhere/libqandor_media.so");
  ::testing::internal::CaptureStderr();
  LoadMediaModuleBeforePlugins();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ExpectMediaOff("No such file or directory");
}

// With the module every kind plays, and nothing is said.
TEST_F(MediaModuleTest, WithTheModuleEveryKindPlays) {
  std::string said = RunEveryKindOfMedia();
  EXPECT_EQ(said.find("media module"), std::string::npos) << said;
  EXPECT_EQ(in.vars.numbers[5], 1);
  EXPECT_EQ(in.vars.numbers[7], 1);
}

// A wave in the mixer's own format is copied without the resampler: the
// copy must be what the resampler would give, for no data, less than a
// frame, a part frame at the end, and more than the resampler takes at once.
TEST(MediaModulePcmTest, TheMixersOwnFormatIsCopiedAsTheResamplerGivesIt) {
  const MediaModuleApi* media = TheMediaModule();
  ASSERT_NE(media, nullptr);
  WaveChunks format;
  format.formatTag = kWaveFormatPcm;
  format.channels = 2;
  format.sampleRate = kAudioRate;
  format.bitsPerSample = 16;
  format.blockAlign = 4;
  for (size_t bytes : {size_t{0}, size_t{3}, size_t{4 * 5000 + 3}, size_t{4 * 70000 + 2}}) {
    SCOPED_TRACE(bytes);
    // From an odd address, where a data chunk after an odd-sized chunk lies.
    std::vector<uint8_t> data(bytes + 1);
    uint32_t seed = 12345;
    for (uint8_t& b : data) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
    PcmClip copied, resampled;
    std::string error;
    ASSERT_TRUE(ConvertPcm(format, data.data() + 1, bytes, copied, error)) << error;
    ASSERT_TRUE(media->convertPcm(format, data.data() + 1, bytes, resampled, error)) << error;
    EXPECT_EQ(copied.samples.size(), bytes / 4 * 2);
    EXPECT_EQ(copied.samples, resampled.samples);
  }
}

}  // namespace
}  // namespace qandor::test
