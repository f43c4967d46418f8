// Writes 16-bit stereo PCM as a RIFF WAVE file (the `--audio-out` file). The
// header is brought up to date after every block, so the file is complete
// however the run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qandor {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False when the file cannot be created.
  bool Open(const std::string& path, int rate);
  bool IsOpen() const { return file_ != nullptr; }
  void Append(const int16_t* frames, size_t count);
  void Close();

 private:
  void WriteHeader();

  std::FILE* file_ = nullptr;
  int rate_ = 44100;
  uint64_t dataBytes_ = 0;
};

}  // namespace qandor
