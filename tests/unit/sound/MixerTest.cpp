// The mixer: seamless loops, intro to loop, one-shots, stops, gains and streams.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/Mixer.h"

namespace qandor::test {
namespace {

// Checks the mixer by rendering small clips and streams whose samples tell their own position,
// then comparing the output frame by frame. Ramp builds a stereo clip in which both channels of
// frame i hold start + i, so a gap, repeat or skip shows as a wrong number. RenderLeft pulls the
// output in blocks of a chosen size and keeps the left channel, and the parameterised tests repeat
// the same checks over several block sizes.
std::shared_ptr<const PcmClip> Ramp(size_t frames, int16_t start) {
  auto clip = std::make_shared<PcmClip>();
  for (size_t i = 0; i < frames; ++i) {
    clip->samples.push_back(static_cast<int16_t>(start + i));
    clip->samples.push_back(static_cast<int16_t>(start + i));
  }
  return clip;
}

// Renders whole blocks only, so the result can be longer than asked: 70 frames in blocks of 64
// give 128.
std::vector<int16_t> RenderLeft(Mixer& mixer, size_t frames, size_t block) {
  std::vector<int16_t> left;
  std::vector<int16_t> buffer(2 * block);
  for (size_t done = 0; done < frames; done += block) {
    mixer.Render(buffer.data(), block);
    for (size_t i = 0; i < block; ++i) left.push_back(buffer[2 * i]);
  }
  return left;
}

// Odd block sizes put the clip ends inside blocks as well as on their edges.
class MixerBlocks : public ::testing::TestWithParam<size_t> {};

TEST_P(MixerBlocks, ALoopRepeatsWithoutAGap) {
  Mixer mixer;
  mixer.Play(1, Ramp(7, 100), true);
  std::vector<int16_t> left = RenderLeft(mixer, 70, GetParam());
  for (size_t i = 0; i < 70; ++i) ASSERT_EQ(left[i], 100 + static_cast<int>(i % 7)) << i;
}

TEST_P(MixerBlocks, TheLoopFollowsTheIntroAtTheVerySample) {
  Mixer mixer;
  mixer.Load(51, Ramp(5, 1000));
  mixer.Load(50, Ramp(9, 100));
  // The follow-on is set before the intro starts, so even a first block of 64 frames, longer than
  // the 9-frame intro, must already contain the change to slot 51.
  mixer.StartWhenEnds(50, 51, true);
  mixer.Start(50, false);
  std::vector<int16_t> left = RenderLeft(mixer, 60, GetParam());
  for (size_t i = 0; i < 9; ++i) ASSERT_EQ(left[i], 100 + static_cast<int>(i)) << i;
  for (size_t i = 9; i < 60; ++i) ASSERT_EQ(left[i], 1000 + static_cast<int>((i - 9) % 5)) << i;
  EXPECT_TRUE(mixer.HasEnded(50));
  EXPECT_TRUE(mixer.IsPlaying(51));
}

// For the 9-frame intro, 9 puts its end on a block edge, 4 puts it inside the third block, and 64
// puts it and many loop passes into one call.
INSTANTIATE_TEST_SUITE_P(Blocks, MixerBlocks, ::testing::Values(1, 4, 5, 9, 64));

TEST(Mixer, AOneShotEndsAndIsReportedEnded) {
  Mixer mixer;
  mixer.Play(3, Ramp(10, 1), false);
  std::vector<int16_t> left = RenderLeft(mixer, 16, 16);
  EXPECT_EQ(left[9], 10);
  EXPECT_EQ(left[10], 0);
  EXPECT_TRUE(mixer.HasEnded(3));
  EXPECT_FALSE(mixer.IsPlaying(3));
}

TEST(Mixer, StopSilencesAtOnce) {
  Mixer mixer;
  mixer.Play(0, Ramp(1000, 1), true);
  RenderLeft(mixer, 8, 8);
  mixer.Stop(0);
  for (int16_t v : RenderLeft(mixer, 8, 8)) EXPECT_EQ(v, 0);
  // A slot that was stopped does not count as ended, unlike the one-shot that ran out.
  EXPECT_FALSE(mixer.HasEnded(0));
}

TEST(Mixer, GainsScaleAndSumsClip) {
  Mixer mixer;
  auto loud = std::make_shared<PcmClip>();
  loud->samples.assign(2 * 4, 30000);
  mixer.Play(1, loud, true);
  mixer.SetGain(1, 0.5f);
  EXPECT_EQ(RenderLeft(mixer, 1, 1)[0], 15000);
  // Slot 2 has had no gain set, so it plays at full level.
  mixer.Play(2, loud, true);
  EXPECT_EQ(RenderLeft(mixer, 1, 1)[0], 32767);  // 15000 + 30000, clipped
  mixer.SetGain(1, 0.0f);
  mixer.SetGain(2, 1.0f);
  EXPECT_EQ(RenderLeft(mixer, 1, 1)[0], 30000);
}

// The scale is hundredths of a decibel: -600 is -6 dB, about half the amplitude. At -10000 the
// gain must be exactly zero, not merely tiny.
TEST(Mixer, CentibelScale) {
  EXPECT_FLOAT_EQ(GainOfCentibels(0), 1.0f);
  EXPECT_NEAR(GainOfCentibels(-600), 0.501f, 0.001f);
  EXPECT_NEAR(GainOfCentibels(-2000), 0.1f, 1e-6f);
  EXPECT_EQ(GainOfCentibels(-10000), 0.0f);
}

// A stream that gives a fixed number of frames per pass and can rewind.
class CountingStream : public StreamSource {
 public:
  explicit CountingStream(size_t length, bool canRewind) : length_(length), canRewind_(canRewind) {}
  size_t Read(int16_t* out, size_t frames) override {
    // at_ never passes length_, so the unsigned subtraction cannot wrap; at the end it gives 0
    // frames.
    size_t n = std::min(frames, length_ - at_);
    for (size_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(1 + at_ + i);
    at_ += n;
    return n;
  }
  bool Rewind() override {
    at_ = 0;
    return canRewind_;
  }

 private:
  size_t length_, at_ = 0;
  bool canRewind_;
};

TEST(Mixer, StreamsLoopSeamlesslyAndAnEmptyLoopingStreamEnds) {
  Mixer mixer;
  mixer.PlayStream(kMediaSlot, std::make_unique<CountingStream>(3, true), true);
  std::vector<int16_t> left = RenderLeft(mixer, 8, 8);
  EXPECT_EQ(left, (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1, 2}));

  // Rewind succeeds here but the next Read still gives nothing, so retrying until frames arrive
  // would never finish.
  mixer.PlayStream(kMediaSlot, std::make_unique<CountingStream>(0, true), true);
  RenderLeft(mixer, 8, 8);  // must return: nothing to loop
  EXPECT_TRUE(mixer.HasEnded(kMediaSlot));
}

}  // namespace
}  // namespace qandor::test
