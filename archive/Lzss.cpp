#include "archive/Lzss.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "archive/BitWriter.h"
#include "platform/Bytes.h"

namespace qandor {
namespace {

constexpr int kWindowSize = 256;
constexpr int kFirstWritePos = 239;  // positions 0..238 start as spaces
constexpr int kMinMatch = 2;
constexpr int kMaxMatch = 17;

// Input from memory: everything is there from the start.
struct MemorySource {
  const uint8_t* p;
  const uint8_t* end;
  bool Refill() { return false; }
};

// Input from a stream, read in blocks, never more than the limit.
struct StreamSource {
  static constexpr size_t kBlock = 1 << 16;
  std::FILE* file;
  uint64_t remaining;
  const uint8_t* p = nullptr;
  const uint8_t* end = nullptr;
  uint8_t block[kBlock];

  bool Refill() {
    if (remaining == 0) return false;
    size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, kBlock));
    size_t got = std::fread(block, 1, want, file);
    if (got == 0) {
      remaining = 0;
      return false;
    }
    remaining -= got;
    p = block;
    end = block + got;
    return true;
  }
};

// Output into a stream through a block buffer.
struct StreamSink {
  static constexpr size_t kBlock = 1 << 16;
  std::FILE* file;
  size_t used = 0;
  int64_t written = 0;
  bool failed = false;
  uint8_t block[kBlock];

  bool Put(uint8_t b) {
    block[used++] = b;
    if (used == kBlock) return Flush();
    return true;
  }
  uint8_t* Room(int n) {
    if (used + n > kBlock && !Flush()) return nullptr;
    return block + used;
  }
  // A copy that fills the block flushes it, so that Put always finds room.
  void Advance(int n) {
    used += static_cast<size_t>(n);
    if (used == kBlock) Flush();
  }
  bool Flush() {
    if (used && std::fwrite(block, 1, used, file) != used) failed = true;
    written += static_cast<int64_t>(used);
    used = 0;
    return !failed;
  }
};

// One decoding run. The bit accumulator keeps its valid bits at the top; a
// token is decoded only when all of its bits are present.
template <class Source, class Sink>
void DecodeRun(Source& src, Sink& sink) {
  uint8_t window[kWindowSize];
  std::memset(window, 0x20, kFirstWritePos);
  std::memset(window + kFirstWritePos, 0, kWindowSize - kFirstWritePos);
  uint8_t writePos = kFirstWritePos;
  uint64_t acc = 0;
  int bits = 0;
  for (;;) {
    if (bits < 13) {
      if (src.end - src.p >= 8) {
        // Eight bytes at once; the bits beyond the whole bytes taken are the
        // true bits of the next byte, which the next refill ORs in again.
        acc |= ReadBe64(src.p) >> bits;
        int taken = (63 - bits) >> 3;
        src.p += taken;
        bits += taken * 8;
      } else {
        while (bits <= 56) {
          if (src.p == src.end && !src.Refill()) break;
          acc |= static_cast<uint64_t>(*src.p++) << (56 - bits);
          bits += 8;
        }
        if (bits == 0) return;
      }
    }
    if (acc >> 63) {
      if (bits < 9) return;
      uint8_t b = static_cast<uint8_t>(acc >> 55);
      acc <<= 9;
      bits -= 9;
      if (!sink.Put(b)) return;
      window[writePos++] = b;
    } else {
      if (bits < 13) return;
      uint8_t from = static_cast<uint8_t>(acc >> 55);
      int count = static_cast<int>((acc >> 51) & 15) + kMinMatch;
      acc <<= 13;
      bits -= 13;
      if (uint8_t* dst = sink.Room(count)) {
        for (int k = 0; k < count; ++k) {
          uint8_t b = window[from++];
          window[writePos++] = b;
          dst[k] = b;
        }
        sink.Advance(count);
        continue;
      }
      for (int k = 0; k < count; ++k) {
        uint8_t b = window[from++];
        window[writePos++] = b;
        if (!sink.Put(b)) return;
      }
    }
  }
}

// Decoding into memory without a separate window: the window is the last
// 256 bytes of output, which lie just before the write position. A match at
// window position p starts d = (writePos - p) mod 256 bytes back (0 meaning
// 256), where writePos = (239 + bytes produced) mod 256, and copying forward
// from there gives the ring buffer's overlapping-copy semantics exactly.
struct BitState {
  uint64_t acc = 0;
  int bits = 0;
};

enum class RunEnd { Finished, Paused };

// Decodes tokens into [out, end); `base` is where output byte 0 lies and
// the 256 bytes before `out` are valid history. Pauses at a token boundary
// once `out` reaches `pauseAt` (if not null).
template <class Source>
RunEnd DecodeWithHistory(Source& src, BitState& state, const uint8_t* base, uint8_t*& cursor, uint8_t* end,
                         const uint8_t* pauseAt) {
  // Locals, not the references: a byte store may alias anything, so the
  // compiler would reload them after every byte written.
  uint64_t acc = state.acc;
  int bits = state.bits;
  uint8_t* out = cursor;
  const uint8_t* in = src.p;
  const uint8_t* inEnd = src.end;
  RunEnd result = RunEnd::Finished;
  for (;;) {
    if (pauseAt && out >= pauseAt) {
      result = RunEnd::Paused;
      break;
    }
    if (bits < 13) {
      if (inEnd - in >= 8) {
        acc |= ReadBe64(in) >> bits;
        int taken = (63 - bits) >> 3;
        in += taken;
        bits += taken * 8;
      } else {
        while (bits <= 56) {
          if (in == inEnd) {
            src.p = in;
            if (!src.Refill()) break;
            in = src.p;
            inEnd = src.end;
          }
          acc |= static_cast<uint64_t>(*in++) << (56 - bits);
          bits += 8;
        }
      }
    }
    if (bits == 0) break;
    if (acc >> 63) {
      if (bits < 9 || out == end) break;
      *out++ = static_cast<uint8_t>(acc >> 55);
      acc <<= 9;
      bits -= 9;
      continue;
    }
    if (bits < 13) break;
    unsigned from = static_cast<unsigned>(acc >> 55) & 255;
    int count = static_cast<int>((acc >> 51) & 15) + kMinMatch;
    acc <<= 13;
    bits -= 13;
    size_t produced = static_cast<size_t>(out - base);
    unsigned distance = (kFirstWritePos + produced - from) & 255;
    if (distance == 0) distance = kWindowSize;
    const uint8_t* source = out - distance;
    if (end - out >= 24) {
      if (distance >= 8) {
        // Each 8-byte piece reads only bytes written before it.
        std::memcpy(out, source, 8);
        std::memcpy(out + 8, source + 8, 8);
        std::memcpy(out + 16, source + 16, 8);
      } else {
        // A short period: the match repeats its first `distance` bytes.
        // Write eight bytes of that pattern at steps of whole periods.
        uint8_t pattern[8];
        for (unsigned k = 0, j = 0; k < 8; ++k, j = j + 1 == distance ? 0 : j + 1) pattern[k] = source[j];
        unsigned step = 8 - 8 % distance;
        for (int k = 0; k < count; k += static_cast<int>(step)) std::memcpy(out + k, pattern, 8);
      }
      out += count;
      continue;
    }
    int room = static_cast<int>(std::min<ptrdiff_t>(count, end - out));
    for (int k = 0; k < room; ++k) out[k] = source[k];
    out += room;
    if (room < count) break;  // the output is full
  }
  state.acc = acc;
  state.bits = bits;
  src.p = in;
  cursor = out;
  return result;
}

// Decodes one run into `out`: the first 256 bytes go to a scratch buffer
// behind the initial window (17 zeros at slots 239..255, then 239 spaces at
// slots 0..238); after that the caller's buffer holds its own history.
template <class Source>
size_t DecodeIntoMemory(Source& src, uint8_t* out, size_t outCapacity) {
  BitState state;
  uint8_t scratch[kWindowSize + kWindowSize + 64];
  std::memset(scratch, 0, kWindowSize - kFirstWritePos);
  std::memset(scratch + (kWindowSize - kFirstWritePos), 0x20, kFirstWritePos);
  uint8_t* base = scratch + kWindowSize;
  uint8_t* cursor = base;
  uint8_t* scratchEnd = base + std::min<size_t>(outCapacity, sizeof scratch - kWindowSize);
  RunEnd end = DecodeWithHistory(src, state, base, cursor, scratchEnd, base + kWindowSize);
  size_t produced = static_cast<size_t>(cursor - base);
  if (produced) std::memcpy(out, base, produced);
  if (end == RunEnd::Finished) return produced;
  cursor = out + produced;
  DecodeWithHistory(src, state, out, cursor, out + outCapacity, nullptr);
  return static_cast<size_t>(cursor - out);
}

}  // namespace

size_t LzssDecodeToMemory(const uint8_t* input, size_t inputSize, uint32_t inputLimit, uint8_t* out,
                          size_t outCapacity) {
  MemorySource src{input, input + std::min<size_t>(inputSize, inputLimit)};
  return DecodeIntoMemory(src, out, outCapacity);
}

size_t LzssDecodeStreamToMemory(std::FILE* input, uint32_t inputLimit, uint8_t* out, size_t outCapacity) {
  auto src = std::make_unique_for_overwrite<StreamSource>();
  src->file = input;
  src->remaining = inputLimit;
  return DecodeIntoMemory(*src, out, outCapacity);
}

int64_t LzssDecodeToFile(std::FILE* input, uint32_t inputLimit, std::FILE* output) {
  auto src = std::make_unique_for_overwrite<StreamSource>();
  src->file = input;
  src->remaining = inputLimit;
  auto sink = std::make_unique_for_overwrite<StreamSink>();
  sink->file = output;
  DecodeRun(*src, *sink);
  if (!sink->Flush()) return -1;
  return sink->written;
}

// Greedy LZ77 over a 256-byte window. The window is modelled as 256 virtual
// bytes in front of the data (17 zeros, then 239 spaces): the byte at
// position q of that buffer sits in window slot (q - 17) mod 256, so a match
// against q is the token position (q - 17) & 255. Candidates are chained by
// their first two bytes, which is an exact key.
std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size) {
  constexpr size_t kLead = kWindowSize;
  constexpr int kMaxChain = 256;
  std::vector<uint8_t> buf(kLead + size);
  std::memset(buf.data(), 0, kWindowSize - kFirstWritePos);
  std::memset(buf.data() + (kWindowSize - kFirstWritePos), 0x20, kFirstWritePos);
  if (size) std::memcpy(buf.data() + kLead, data, size);
  const size_t n = buf.size();

  std::vector<int64_t> head(65536, -1);
  int64_t prev[kWindowSize];
  size_t inserted = 0;
  auto key = [&](size_t q) { return (static_cast<size_t>(buf[q]) << 8) | buf[q + 1]; };

  BitWriter out;
  out.Reserve(size + size / 8 + 16);
  size_t i = kLead;
  while (i < n) {
    for (; inserted < i && inserted + 1 < n; ++inserted) {
      size_t k = key(inserted);
      prev[inserted & 255] = head[k];
      head[k] = static_cast<int64_t>(inserted);
    }
    size_t bestLength = 0, bestFrom = 0;
    size_t maxLength = std::min<size_t>(kMaxMatch, n - i);
    if (maxLength >= kMinMatch) {
      int64_t lowest = static_cast<int64_t>(i) - kWindowSize;
      int chain = 0;
      for (int64_t q = head[key(i)]; q >= lowest && q >= 0 && chain < kMaxChain; q = prev[q & 255], ++chain) {
        size_t length = 2;
        while (length < maxLength && buf[q + length] == buf[i + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestFrom = static_cast<size_t>(q);
          if (length == maxLength) break;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      out.Put(0, 1);
      out.Put(static_cast<uint32_t>((bestFrom - (kWindowSize - kFirstWritePos)) & 255), 8);
      out.Put(static_cast<uint32_t>(bestLength - kMinMatch), 4);
      i += bestLength;
    } else {
      out.Put(0x100 | buf[i], 9);
      ++i;
    }
  }
  return out.Finish();
}

}  // namespace qandor
