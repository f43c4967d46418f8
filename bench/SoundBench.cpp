// Sound benchmarks: one second of mixing with 16 effect channels, MIDI and
// media music playing (the real-time budget is 1000 ms per second; the goal
// is under 20 ms); decoding a three-minute MP3 and Ogg file; and the time
// from a `dwave` to its first sample in the window backend's audio device.
// The compressed files are made with the ffmpeg program into a temporary
// folder (the benchmark is skipped without it).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "sound/MediaDecoder.h"
#include "sound/MidiSynth.h"
#include "sound/Mixer.h"

namespace qandor {
namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qandor-soundbench-XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

// A music-like file of `seconds` made by ffmpeg; empty when it cannot be made.
std::string MakeMusic(const std::string& extension, int seconds) {
  std::string path = Folder() + "/music" + std::to_string(seconds) + "." + extension;
  if (access(path.c_str(), R_OK) == 0) return path;
  std::string command =
      "ffmpeg -v error -y -f lavfi -i \"aevalsrc=0.3*sin(2*PI*(220+40*sin(t))*t)|"
      "0.3*sin(2*PI*330*t):s=44100:d=" +
      std::to_string(seconds) + "\" '" + path + "' </dev/null";
  return std::system(command.c_str()) == 0 ? path : "";
}

// A MIDI file of running eighth notes on a few channels, some minutes long.
std::string MakeMidi() {
  std::string path = Folder() + "/song.mid";
  std::string track;
  for (int i = 0; i < 2000; ++i) {
    for (int ch = 0; ch < 4; ++ch) {
      track +=
          std::string{0, static_cast<char>(0x90 | ch), static_cast<char>(48 + (i * 7 + ch * 5) % 36), 90};
    }
    track += std::string{48};
    for (int ch = 0; ch < 4; ++ch) {
      track += std::string{0, static_cast<char>(0x80 | ch), static_cast<char>(48 + (i * 7 + ch * 5) % 36), 0};
    }
  }
  track += std::string{0, static_cast<char>(0xFF), 0x2F, 0};
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::string file = std::string("MThd") + u32(6) + std::string{0, 0, 0, 1, 0, 96} + "MTrk" +
                     u32(static_cast<uint32_t>(track.size())) + track;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  return path;
}

std::shared_ptr<const PcmClip> Noise(size_t frames, unsigned seed) {
  auto clip = std::make_shared<PcmClip>();
  clip->samples.resize(2 * frames);
  for (auto& s : clip->samples) {
    seed = seed * 1103515245 + 12345;
    s = static_cast<int16_t>((seed >> 16) & 0x1FFF) - 0x1000;
  }
  return clip;
}

void BM_MixOneSecondSixteenChannelsMidiAndMedia(benchmark::State& state) {
  std::string music = MakeMusic("ogg", 20);
  if (music.empty()) {
    state.SkipWithError("no ffmpeg program to make the music");
    return;
  }
  std::string error;
  std::shared_ptr<MidiSynth> synth = MidiSynth::Create(error);
  Mixer mixer;
  for (int c = 1; c <= 16; ++c) {
    mixer.Play(c, Noise(22050 + 1000 * static_cast<size_t>(c), static_cast<unsigned>(c)), true);
    mixer.SetGain(c, 0.3f);
  }
  if (synth) mixer.PlayStream(kMidiSlot, synth->OpenFile(MakeMidi(), true, error), false);
  mixer.PlayStream(kMediaSlot, MediaAudioStream::Open(music, error), true);
  mixer.SetGain(kMediaSlot, 0.7f);
  std::vector<int16_t> block(2 * 512);
  for (auto _ : state) {
    for (int frames = 0; frames < kAudioRate; frames += 512) mixer.Render(block.data(), 512);
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["midi"] = synth ? 1 : 0;
  state.SetLabel("per second of audio");
}
BENCHMARK(BM_MixOneSecondSixteenChannelsMidiAndMedia)->Unit(benchmark::kMillisecond);

void BM_DecodeThreeMinutes(benchmark::State& state, const char* extension) {
  std::string path = MakeMusic(extension, 180);
  if (path.empty()) {
    state.SkipWithError("no ffmpeg program to make the file");
    return;
  }
  for (auto _ : state) {
    PcmClip clip;
    std::string error;
    DecodeWholeFile(path, clip, error);
    benchmark::DoNotOptimize(clip.samples.data());
  }
}
BENCHMARK_CAPTURE(BM_DecodeThreeMinutes, mp3, "mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeThreeMinutes, ogg, "ogg")->Unit(benchmark::kMillisecond);

// Forwards to the mixer and notes when the first sound leaves it.
class FirstSampleProbe : public AudioSource {
 public:
  explicit FirstSampleProbe(Mixer& mixer) : mixer_(mixer) {}
  void Render(int16_t* out, size_t frames) override {
    mixer_.Render(out, frames);
    if (heard_.load()) return;
    for (size_t i = 0; i < 2 * frames; ++i) {
      if (out[i] != 0) {
        heardAt_ = NowMs();
        heard_ = true;
        return;
      }
    }
  }
  std::atomic<bool> heard_{false};
  std::atomic<double> heardAt_{0};

 private:
  Mixer& mixer_;
};

// The device pulls a buffer every buffer period; a command waits at most one
// buffer (plus what the sound server adds after the device).
void BM_DwaveToFirstSample(benchmark::State& state) {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);
  Mixer mixer;
  FirstSampleProbe probe(mixer);
  SdlAudioDevice device;
  std::string error;
  if (!device.Open(probe, error)) {
    state.SkipWithError(("no audio device: " + error).c_str());
    return;
  }
  auto clip = Noise(4410, 7);
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    mixer.Stop(1);
    usleep(3000);
    probe.heard_ = false;
    state.ResumeTiming();
    double began = NowMs();
    mixer.Play(1, clip, false);
    while (!probe.heard_.load()) sched_yield();
    times.push_back(probe.heardAt_.load() - began);
  }
  std::sort(times.begin(), times.end());
  state.counters["buffer_ms"] = device.BufferFrames() * 1000.0 / kAudioRate;
  // A sound server can hold the device back now and then; the median is the
  // latency a player hears, the worst case says how often that happens.
  state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
  state.counters["worst_ms"] = times.empty() ? 0 : times.back();
}
BENCHMARK(BM_DwaveToFirstSample)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace qandor
