// A MIDI file of arbitrary bytes: the look-through over it must never read
// outside it, and the synthesiser, asked to loop a file the look-through
// passed as a game's music, must keep handing back sound or end: never spin
// inside one read. The synthesiser is given only such files, as the game's
// music player gives it (MidiSynth::Open): FluidSynth itself spins inside
// its first render on some files the look-through refuses (the seed
// hang-in-synth.mid is one).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sound/MidiFile.h"
#include "sound/MidiSynth.h"

using namespace qandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so the sanitizer sees any overrun.
  std::vector<uint8_t> bytes(data, data + size);
  const bool passed = MidiFileProblem(bytes.data(), bytes.size()).empty();

  // Without a SoundFont only the look-through is fuzzed.
  static const std::shared_ptr<MidiSynth> synth = [] {
    std::string error;
    return MidiSynth::Create(error);
  }();
  static const std::string path = [] {
    char pattern[] = "/tmp/qandor-fuzz-midi-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  if (!synth || !passed) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  std::unique_ptr<StreamSource> stream = synth->OpenFile(path, true, error);
  if (!stream) return 0;
  // About a second and a half: a bound on the work per input.
  std::vector<int16_t> block(2 * 4096);
  for (int i = 0; i < 16; ++i) {
    if (stream->Read(block.data(), 4096) < 4096) break;
  }
  return 0;
}
