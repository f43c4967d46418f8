// The wave file chunk reader, scanning as the loader does.
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "sound/WaveFile.h"

namespace qandor::test {
namespace {

// Feeds small hand-built files to the chunk reader and compares what it accepts and reports with a
// table. Each case holds the bytes, whether the read should succeed, and the data length and cut
// flag expected. Those last two matter only for accepted files, since a refused one is judged by
// the return value alone.
struct ChunkCase {
  const char* what;
  std::string bytes;
  bool ok;
  size_t dataLength;
  bool cut;
};

TEST(WaveChunks, ScanLikeTheLoader) {
  const std::string fmt = PcmFormat(1, 22050, 8);
  // A data length larger than the file is no failure: 1000 declared over 4 bytes present reads as
  // length 4 with the cut flag set.
  const std::vector<ChunkCase> cases = {
      {"plain wave", WaveBytes(fmt, "abcd", 4), true, 4, false},
      {"data length beyond the file", WaveBytes(fmt, "abcd", 1000), true, 4, true},
      {"no data chunk", "RIFF....WAVEfmt " + std::string("\x10\0\0\0", 4) + fmt, false, 0, false},
      {"no format chunk", "RIFF....WAVEdata\4\0\0\0abcd", false, 0, false},
      {"format record too short", "RIFF....WAVEfmt \x08\0\0\0" + fmt.substr(0, 8) + "data\0\0\0\0", false, 0,
       false},
      {"format length past the end", "RIFF....WAVEfmt \xff\xff\xff\x7f" + fmt, false, 0, false},
      {"truncated after the tag", "RIFF....WAVEfmt ", false, 0, false},
      // A mismatch restarts the match after the mismatching byte, which is not
      // tested again: "ffmt " hides the tag.
      {"tag after a false start", "RIFF....WAVEffmt " + std::string("\x10\0\0\0", 4) + fmt + "data\2\0\0\0ab",
       false, 0, false},
  };
  for (const ChunkCase& c : cases) {
    WaveChunks chunks;
    std::string error;
    bool ok = ReadWaveChunks(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), chunks, error);
    EXPECT_EQ(ok, c.ok) << c.what << ": " << error;
    // EXPECT_EQ does not leave the loop, so a refused file must skip the field checks here.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(chunks.dataLength, c.dataLength) << c.what;
    EXPECT_EQ(chunks.dataCut, c.cut) << c.what;
    EXPECT_EQ(chunks.sampleRate, 22050u) << c.what;
    EXPECT_EQ(chunks.bitsPerSample, 8) << c.what;
    // The data must lie inside the file even when cut: offset 44 plus 4 bytes is exactly the 48
    // bytes there.
    EXPECT_LE(chunks.dataOffset + chunks.dataLength, c.bytes.size()) << c.what;
  }
}

}  // namespace
}  // namespace qandor::test
