// The LZSS decoder over arbitrary streams, limits and output sizes (it must
// never write past its bound), against the stream decoder, and the
// encoder's round trip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/Lzss.h"

using namespace qandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint32_t limit = data[0] == 0xFF ? 0xFFFFFFFFu : data[0] * 7u;
  size_t capacity = static_cast<size_t>(data[1]) * 13;
  data += 2;
  size -= 2;
  // Exactly the capacity asked for, so the sanitizer sees any overrun.
  std::vector<uint8_t> out(capacity);
  size_t written = LzssDecodeToMemory(data, size, limit, out.data(), capacity);
  if (written > capacity) __builtin_trap();
  // Decoding into a stream keeps a ring window; the memory decoders read
  // the window from their output. All must agree byte for byte.
  char* ring = nullptr;
  size_t ringSize = 0;
  std::FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  std::FILE* sink = open_memstream(&ring, &ringSize);
  if (input && sink) {
    LzssDecodeToFile(input, limit, sink);
    std::fclose(sink);
    sink = nullptr;
    if (written != std::min(ringSize, capacity) || (written && std::memcmp(ring, out.data(), written) != 0))
      __builtin_trap();
    std::rewind(input);
    std::vector<uint8_t> streamed(capacity);
    if (LzssDecodeStreamToMemory(input, limit, streamed.data(), capacity) != written ||
        (written && std::memcmp(streamed.data(), out.data(), written) != 0))
      __builtin_trap();
  }
  if (input) std::fclose(input);
  if (sink) std::fclose(sink);
  std::free(ring);

  std::vector<uint8_t> packed = LzssEncode(data, size);
  std::vector<uint8_t> back(size);
  size_t n = LzssDecodeToMemory(packed.data(), packed.size(), static_cast<uint32_t>(packed.size()),
                                back.data(), back.size());
  if (n != size || (size && std::memcmp(back.data(), data, size) != 0)) __builtin_trap();
  return 0;
}
