// The wave-file chunk scan of the effect loader: the "fmt " chunk, then the
// "data" chunk, each found by a running match over the bytes (a mismatch
// restarts the match at the next byte without testing the mismatching byte
// again), as the original loader scanned, so the same files play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qandor {

inline constexpr uint16_t kWaveFormatPcm = 1;

struct WaveChunks {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  size_t dataOffset = 0;
  size_t dataLength = 0;  // within the bytes given (a longer claim is cut)
  bool dataCut = false;   // the data chunk claimed more bytes than the file holds
};

// False, with a one-line reason, when a chunk is missing or the format
// record is too short to read.
bool ReadWaveChunks(const uint8_t* bytes, size_t size, WaveChunks& out, std::string& error);

}  // namespace qandor
