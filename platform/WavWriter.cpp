/*
 * Streams stereo samples into a WAV file whose header is rewritten as the data grows. Open writes
 * a header for zero bytes, Append adds little-endian samples and counts them in `dataBytes_`, and
 * WriteHeader turns that count into the size fields. Close, also run by the destructor and by a
 * repeated Open, writes the header a last time.
 */
#include "platform/WavWriter.h"

#include <limits>

namespace qandor {
namespace {

void Put16(uint8_t*& p, uint32_t v) {
  *p++ = static_cast<uint8_t>(v);
  *p++ = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p, v >> 16);
}

}  // namespace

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

void WavWriter::WriteHeader() {
  // A RIFF file cannot describe more than 4 GiB: the sizes stop growing there.
  uint32_t data = static_cast<uint32_t>(
      std::min<uint64_t>(dataBytes_, std::numeric_limits<uint32_t>::max() - 36));
  uint8_t header[44];
  uint8_t* p = header;
  for (char c : {'R', 'I', 'F', 'F'}) *p++ = static_cast<uint8_t>(c);
  // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36, plus the data.
  Put32(p, 36 + data);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) *p++ = static_cast<uint8_t>(c);
  Put32(p, 16);
  Put16(p, 1);  // PCM
  Put16(p, 2);
  Put32(p, static_cast<uint32_t>(rate_));
  // Bytes per second: two channels of two bytes, so 44100 gives 176400.
  Put32(p, static_cast<uint32_t>(rate_) * 4);
  Put16(p, 4);
  Put16(p, 16);
  for (char c : {'d', 'a', 't', 'a'}) *p++ = static_cast<uint8_t>(c);
  Put32(p, data);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file_);
  // Back to the end, or the next Append would overwrite the samples after the header.
  std::fseek(file_, 0, SEEK_END);
}

// `count` is in frames, so `frames` must hold twice as many values.
void WavWriter::Append(const int16_t* frames, size_t count) {
  if (!file_ || count == 0) return;
  uint8_t block[4096];
  size_t samples = count * 2;
  for (size_t i = 0; i < samples;) {
    // At most 2048 samples, 4096 bytes, per pass.
    size_t n = std::min<size_t>(samples - i, sizeof block / 2);
    for (size_t k = 0; k < n; ++k) {
      uint16_t v = static_cast<uint16_t>(frames[i + k]);
      block[2 * k] = static_cast<uint8_t>(v);
      block[2 * k + 1] = static_cast<uint8_t>(v >> 8);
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
