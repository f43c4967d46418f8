// The media decoder: streams turning mono, rewinding, inputs naming other files, rates.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/MediaDecoder.h"

namespace qandor::test {
namespace {

std::string Fixture(const char* name) { return std::string(QANDOR_SOUND_FIXTURES) + "/" + name; }

// 0.2 s of a stereo tone followed by 0.2 s of a mono tone in one MP3 stream:
// the decoder reports the new channel count only on the frames themselves.
TEST(MediaDecoderTest, AStreamThatTurnsMonoMidwayDecodesWhole) {
  PcmClip clip;
  std::string error;
  ASSERT_TRUE(DecodeWholeFile(Fixture("stereo_then_mono.mp3"), clip, error)) << error;
  EXPECT_NEAR(static_cast<double>(clip.Frames()), 0.4 * kAudioRate, 0.1 * kAudioRate);
  // Well inside the mono half, both sides carry the same sound.
  size_t from = static_cast<size_t>(0.3 * kAudioRate);
  long loud = 0;
  for (size_t f = from; f < from + 2000; ++f) {
    ASSERT_EQ(clip.samples[2 * f], clip.samples[2 * f + 1]) << f;
    loud += std::abs(clip.samples[2 * f]) > 1000;
  }
  EXPECT_GT(loud, 500);
}

TEST(MediaDecoderTest, RewindAfterTheChangeStartsAgainInStereo) {
  std::string error;
  auto stream = MediaAudioStream::Open(Fixture("stereo_then_mono.mp3"), error);
  ASSERT_TRUE(stream) << error;
  std::vector<int16_t> block(2 * 4096);
  size_t total = 0;
  while (size_t got = stream->Read(block.data(), 4096)) total += got;
  ASSERT_GT(total, 0u);
  ASSERT_TRUE(stream->Rewind());
  size_t again = 0;
  while (size_t got = stream->Read(block.data(), 4096)) again += got;
  EXPECT_NEAR(static_cast<double>(again), static_cast<double>(total), 1200.0);
}

// Files whose bytes make FFmpeg read other files: a game's media file plays
// itself or nothing, never what it names.
TEST(MediaDecoderTest, AMediaFileNeverOpensTheFilesItNames) {
  char pattern[] = "/tmp/qandor-media-lists-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  std::string folder = pattern;
  std::string tone = folder + "/tone.mp3";
  ASSERT_EQ(std::system(("cp '" + Fixture("tone.mp3") + "' '" + tone + "'").c_str()), 0);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"concat.mp3", "ffconcat version 1.0\nfile 'tone.mp3'\n"},
      {"playlist.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + tone + "\n#EXT-X-ENDLIST\n"},
      {"playlist2.ogg",
       "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + tone + "\n#EXT-X-ENDLIST\n"},
  };
  for (const auto& c : cases) {
    std::string path = folder + "/" + c.name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(c.text.data(), 1, c.text.size(), f);
    std::fclose(f);
    PcmClip clip;
    std::string error;
    EXPECT_FALSE(DecodeWholeFile(path, clip, error)) << c.name << " decoded " << clip.Frames();
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

// A damaged header claiming a rate of about 1 GHz would make the resampler
// build a filter for a ratio of 23000 to 1 and take minutes and gigabytes.
TEST(MediaDecoderTest, AnImplausibleSampleRateIsRefused) {
  PcmClip clip;
  std::string error;
  EXPECT_FALSE(DecodeWholeFile(Fixture("adpcm_gigahertz.wav"), clip, error));
  EXPECT_NE(error.find("sample rate"), std::string::npos) << error;
}

}  // namespace
}  // namespace qandor::test
