// Opening and decoding arbitrary bytes as a video, through the decoder the
// player uses (from memory, through its own AVIOContext): it must end, never
// read or write outside its buffers, and give back everything it allocated,
// so a long run stays flat in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "video/VideoDecoder.h"

using namespace qandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::unique_ptr<VideoDecoder> video = VideoDecoder::OpenMemory(data, size, error);
  if (!video) return 0;
  // A small target, narrower than the scaled frame: the copy is cut to it.
  constexpr int kWidth = 40, kHeight = 30, kStride = 120;
  static std::vector<uint8_t> target(static_cast<size_t>(kStride) * kHeight);
  // A bound on the work: a tiny input that claims hours of video is cut.
  for (int i = 0; i < 32 && video->NextFrame(); ++i) {
    video->ScaleFrame(48, 36, target.data(), kWidth, kHeight, kStride);
  }
  return 0;
}
