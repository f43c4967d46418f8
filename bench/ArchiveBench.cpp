// Archive benchmarks: LZSS decoding (bytes per second of output), SPB
// decoding, and one lookup in a 5000-entry archive through the directory
// cache (the archive is checked against its size, time and inode each time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/WiredInterpreter.h"
#include "archive/Lzss.h"
#include "archive/ResourceLookup.h"
#include "core/Interpreter.h"
#include "graphics/SpbCodec.h"
#include "platform/HeadlessPlatform.h"
#include "tools/qnatool/ArchiveWriter.h"

namespace qandor {
namespace {

// A 640x480 picture with smooth areas and some noise, as a BMP file: the
// kind of data games compress with LZSS.
std::vector<uint8_t> PictureLikeData() {
  Picture24 p;
  p.width = 640;
  p.height = 480;
  p.stride = 640 * 3;
  p.bits.resize(static_cast<size_t>(p.stride) * p.height);
  std::mt19937 random(1);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = &p.bits[static_cast<size_t>(y) * p.stride + x * 3];
      bool flat = ((x / 80) + (y / 60)) % 2 == 0;
      px[0] = flat ? 0x30 : static_cast<uint8_t>(x / 3 + random() % 4);
      px[1] = flat ? 0x60 : static_cast<uint8_t>(y / 2);
      px[2] = flat ? 0x90 : static_cast<uint8_t>((x + y) / 5);
    }
  return CanonicalBmp24(p);
}

std::vector<uint8_t> ScriptLikeData() {
  std::string text;
  std::mt19937 random(2);
  while (text.size() < (1u << 20))
    text += "mov %" + std::to_string(random() % 200) + "," + std::to_string(random() % 1000) +
            "\nbg \"bmp\\bg" + std::to_string(random() % 30) + ".bmp\",2\nこんにちは、世界。@\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

void DecodeBench(benchmark::State& state, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> packed = LzssEncode(data.data(), data.size());
  std::vector<uint8_t> out(data.size() + 20);
  for (auto _ : state) {
    size_t n = LzssDecodeToMemory(packed.data(), packed.size(), static_cast<uint32_t>(packed.size()),
                                  out.data(), out.size());
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / data.size();
}

void BM_LzssDecodePicture(benchmark::State& state) { DecodeBench(state, PictureLikeData()); }
BENCHMARK(BM_LzssDecodePicture);

void BM_LzssDecodeScript(benchmark::State& state) { DecodeBench(state, ScriptLikeData()); }
BENCHMARK(BM_LzssDecodeScript);

void BM_LzssDecodeNoise(benchmark::State& state) {
  std::vector<uint8_t> noise(1 << 20);
  std::mt19937 random(3);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  DecodeBench(state, noise);
}
BENCHMARK(BM_LzssDecodeNoise);

void BM_SpbDecodePicture(benchmark::State& state) {
  std::vector<uint8_t> bmp = PictureLikeData();
  Picture24 p;
  p.width = 640;
  p.height = 480;
  p.stride = 640 * 3;
  p.bits.assign(bmp.begin() + 54, bmp.end());
  std::vector<uint8_t> stream = EncodeSpb(p);
  for (auto _ : state) {
    Picture24 out;
    benchmark::DoNotOptimize(DecodeSpb(stream.data(), stream.size(), out));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bits.size()));
}
BENCHMARK(BM_SpbDecodePicture);

// A game folder with one archive of 5000 entries, old enough for the cache
// unless `fresh` (then every lookup reads the directory anew).
class ArchiveFolder {
 public:
  explicit ArchiveFolder(bool fresh = false) {
    char pattern[] = "/tmp/qandor-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    char here[4096];
    previous_ = getcwd(here, sizeof here);
    if (chdir(folder_.c_str()) != 0) std::abort();
    std::string dir;
    auto put = [&](uint32_t v, int bytes) {
      for (int i = bytes - 1; i >= 0; --i) dir.push_back(static_cast<char>(v >> (8 * i)));
    };
    put(kEntries, 2);
    put(0, 4);
    for (int i = 0; i < kEntries; ++i) {
      dir += Name(i);
      dir.push_back('\0');
      dir.push_back(0);
      put(static_cast<uint32_t>(i), 4);
      put(1, 4);
      put(1, 4);
    }
    std::FILE* f = std::fopen("arc.qna", "wb");
    std::fwrite(dir.data(), 1, dir.size(), f);
    std::fclose(f);
    if (fresh) return;
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, "arc.qna", old, 0);
    utimensat(AT_FDCWD, ".", old, 0);
  }
  ~ArchiveFolder() {
    if (chdir(previous_.c_str()) != 0) return;
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  static std::string Name(int i) {
    return "voice\\ch" + std::to_string(i % 7) + "\\v" + std::to_string(i) + ".wav";
  }
  static constexpr int kEntries = 5000;

 private:
  std::string folder_, previous_;
};

void LookupBench(benchmark::State& state, bool fresh) {
  ArchiveFolder folder(fresh);
  HeadlessPlatform platform;
  WiredInterpreter in(platform);
  in.archive.archiveMode = 1;
  std::vector<std::string> requests;
  for (int i = 0; i < 64; ++i) {
    int j = (i * 397) % ArchiveFolder::kEntries;
    requests.push_back("VOICE/CH" + std::to_string(j % 7) + "/V" + std::to_string(j) + ".WAV");
  }
  ArchiveEntry entry;
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindArchiveEntry(in, requests[k++ % requests.size()], entry));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ArchiveLookup5000(benchmark::State& state) { LookupBench(state, false); }
BENCHMARK(BM_ArchiveLookup5000);

// An archive written within the last two seconds is never taken from the
// cache: the cost of a lookup that reads the whole directory.
void BM_ArchiveLookup5000Fresh(benchmark::State& state) { LookupBench(state, true); }
BENCHMARK(BM_ArchiveLookup5000Fresh)->MinTime(0.5);

}  // namespace
}  // namespace qandor
