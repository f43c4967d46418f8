// The LZSS codec of archive method 2: a 256-byte sliding window, tokens
// packed most significant bit first. A literal is a 1 bit and the byte; a
// match is a 0 bit, an 8-bit window position p and a 4-bit count c, and
// copies c + 2 bytes from the window one at a time (so a match may copy what
// it has just written). Every run starts with window positions 0..238 set to
// spaces, 239..255 to zero, and writes from position 239. A token cut off by
// the end of the input produces nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qandor {

// Decodes at most `inputLimit` bytes of `input` (fewer if `inputSize` is
// smaller) into `out`; output beyond `outCapacity` is dropped. Returns the
// number of bytes written into `out`.
size_t LzssDecodeToMemory(const uint8_t* input, size_t inputSize, uint32_t inputLimit, uint8_t* out,
                          size_t outCapacity);

// The same, reading from a positioned stream (at most `inputLimit` bytes;
// the end of the file ends the run quietly).
size_t LzssDecodeStreamToMemory(std::FILE* input, uint32_t inputLimit, uint8_t* out, size_t outCapacity);

// Decodes from a positioned stream into another stream. Returns the number of
// bytes written, or -1 when writing failed.
int64_t LzssDecodeToFile(std::FILE* input, uint32_t inputLimit, std::FILE* output);

// Compresses `data` into a stream that the decoders above give back exactly
// (the last byte is padded with zero bits, too few to form a token).
std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size);

}  // namespace qandor
