// Video benchmarks: decoding one frame of a 640 x 480 MPEG-1 video and
// scaling it to an 800 x 600 screen (a 30 frames-a-second video has 33 ms a
// frame), and a whole 10-second clip with its sound played headless (the
// decoding and drawing work of the player, with no waiting). The clip is made
// with the ffmpeg program into a temporary folder (the benchmarks are
// skipped without it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "platform/HeadlessPlatform.h"
#include "sound/Sound.h"
#include "video/VideoDecoder.h"
#include "video/VideoPlayer.h"

namespace qandor {
namespace {

// A 10 s, 640 x 480, 30 frames-a-second MPEG-1 clip of a moving test picture
// with a tone; empty when it cannot be made.
const std::string& Clip() {
  static const std::string path = [] {
    char pattern[] = "/tmp/qandor-videobench-XXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    std::string file = std::string(pattern) + "/clip.mpg";
    std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc2=s=640x480:r=30:d=10 -f lavfi "
        "-i 'sine=f=440:d=10:r=44100' -c:v mpeg1video -b:v 2500k -c:a mp2 -b:a 192k -f mpeg '" +
        file + "' </dev/null";
    return std::system(command.c_str()) == 0 ? file : std::string();
  }();
  return path;
}

void BM_VideoFrameTo800x600(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("ffmpeg cannot make the clip");
    return;
  }
  constexpr int kWidth = 800, kHeight = 600, kStride = kWidth * 3;
  std::vector<uint8_t> screen(static_cast<size_t>(kStride) * kHeight);
  std::string error;
  std::unique_ptr<VideoDecoder> video = VideoDecoder::Open(Clip(), error);
  for (auto _ : state) {
    if (!video->NextFrame()) {
      state.PauseTiming();
      video = VideoDecoder::Open(Clip(), error);
      video->NextFrame();
      state.ResumeTiming();
    }
    video->ScaleFrame(kWidth, kHeight, screen.data(), kWidth, kHeight, kStride);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetLabel("one 640x480 MPEG-1 frame decoded and scaled");
}
BENCHMARK(BM_VideoFrameTo800x600)->Unit(benchmark::kMillisecond);

void BM_VideoWholeClipHeadless(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("ffmpeg cannot make the clip");
    return;
  }
  for (auto _ : state) {
    HeadlessPlatform platform;
    WiredInterpreter in{platform};
    in.shell.screenWidth = 800;
    in.shell.screenHeight = 600;
    PlayVideo(in, Clip(), VideoKind::Mpeg, false);
    ReleaseSound(in);
    benchmark::DoNotOptimize(platform.PresentCount());
  }
  state.SetLabel("10 s of 640x480 MPEG-1 at 30 frames a second with sound, to 800x600");
}
BENCHMARK(BM_VideoWholeClipHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qandor
