// A whole decode through the media decoder (FFmpeg) of arbitrary bytes,
// written to a file as a game's sound would be: it must end, and never read
// outside its buffers; the stream must also survive a rewind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/MediaDecoder.h"

using namespace qandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char pattern[] = "/tmp/qandor-fuzz-media-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  std::unique_ptr<MediaAudioStream> stream = MediaAudioStream::Open(path, error);
  if (!stream) return 0;
  std::vector<int16_t> block(2 * 4096);
  // A bound on the output: a tiny input that claims hours of sound is cut.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 64; ++i) {
      if (stream->Read(block.data(), 4096) < 4096) break;
    }
    if (!stream->Rewind()) break;
  }
  return 0;
}
