/*
 * Turns 16-bit stereo samples into the bytes of a WAVE file. Open writes a header for no data;
 * each Append that has frames adds them at the end and then has WriteHeader put the new sizes at
 * the start. dataBytes_ carries the length from call to call, and Close writes the header once
 * more.
 */
#include "platform/WavWriter.h"

#include <cstring>
#include <limits>

#include "platform/Bytes.h"

namespace qandor {

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int rate) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  rate_ = rate;
  dataBytes_ = 0;
  WriteHeader();
  return true;
}

// Leaves the file position at the end, where the next Append has to write.
void WavWriter::WriteHeader() {
  // A RIFF file cannot describe more than 4 GiB: the sizes stop growing there.
  uint32_t data =
      static_cast<uint32_t>(std::min<uint64_t>(dataBytes_, std::numeric_limits<uint32_t>::max() - 36));
  uint8_t header[44];
  std::memcpy(header, "RIFF", 4);
  WriteLe32(header + 4, 36 + data);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  WriteLe32(header + 16, 16);
  WriteLe16(header + 20, 1);  // PCM
  WriteLe16(header + 22, 2);
  WriteLe32(header + 24, static_cast<uint32_t>(rate_));
  // Bytes per second: a frame is two samples of two bytes, so a rate of 44100 gives 176400.
  WriteLe32(header + 28, static_cast<uint32_t>(rate_) * 4);
  WriteLe16(header + 32, 4);
  WriteLe16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  WriteLe32(header + 40, data);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file_);
  std::fseek(file_, 0, SEEK_END);
}

void WavWriter::Append(const int16_t* frames, size_t count) {
  if (!file_ || count == 0) return;
  uint8_t block[4096];
  size_t samples = count * 2;
  for (size_t i = 0; i < samples;) {
    // The block holds 2048 samples, so 3000 frames go out as 2048, 2048 and 1904 samples.
    size_t n = std::min<size_t>(samples - i, sizeof block / 2);
    for (size_t k = 0; k < n; ++k) {
      WriteLe16(block + 2 * k, static_cast<uint16_t>(frames[i + k]));
    }
    std::fwrite(block, 1, n * 2, file_);
    i += n;
  }
  dataBytes_ += samples * 2;
  WriteHeader();
  std::fflush(file_);
}

void WavWriter::Close() {
  if (!file_) return;
  WriteHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace qandor
