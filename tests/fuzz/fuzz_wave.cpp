// The wave chunk reader and the PCM conversion over arbitrary bytes: the
// chunks it reports must lie inside the bytes, and converting them must
// never read outside them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/MediaDecoder.h"
#include "sound/WaveFile.h"

using namespace qandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so the sanitizer sees any overrun.
  std::vector<uint8_t> bytes(data, data + size);
  WaveChunks chunks;
  std::string error;
  if (!ReadWaveChunks(bytes.data(), bytes.size(), chunks, error)) return 0;
  if (chunks.dataOffset > size || chunks.dataLength > size - chunks.dataOffset) __builtin_trap();
  if (chunks.formatTag != kWaveFormatPcm) return 0;
  // Long inputs at low rates would make large clips; the reader is the target.
  if (chunks.dataLength > (1u << 16)) return 0;
  PcmClip clip;
  ConvertPcm(chunks, bytes.data() + chunks.dataOffset, chunks.dataLength, clip, error);
  return 0;
}
