// Numbers stored byte by byte in files and streams, in a fixed byte order
// whatever the machine's: little-endian (least significant byte first) or
// big-endian (most significant first). Each reader takes exactly as many
// bytes from `p` as its width; the callers check that they are there.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace qandor {

constexpr uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
constexpr uint32_t ReadLe24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}
constexpr uint32_t ReadLe32(const uint8_t* p) { return ReadLe24(p) | static_cast<uint32_t>(p[3]) << 24; }
constexpr uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
constexpr uint32_t ReadBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}
// Eight bytes in one load, for the bit readers that refill a 64-bit
// accumulator most significant bit first.
inline uint64_t ReadBe64(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
  return word;
}

constexpr void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void WriteLe32(uint8_t* p, uint32_t v) {
  WriteLe16(p, static_cast<uint16_t>(v));
  WriteLe16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Appends to a std::string or a std::vector of bytes.
template <typename Bytes>
void AppendLe16(Bytes& out, uint16_t v) {
  using Byte = typename Bytes::value_type;
  out.push_back(static_cast<Byte>(v & 0xFF));
  out.push_back(static_cast<Byte>(v >> 8));
}
template <typename Bytes>
void AppendLe32(Bytes& out, uint32_t v) {
  AppendLe16(out, static_cast<uint16_t>(v));
  AppendLe16(out, static_cast<uint16_t>(v >> 16));
}
template <typename Bytes>
void AppendBe16(Bytes& out, uint16_t v) {
  using Byte = typename Bytes::value_type;
  out.push_back(static_cast<Byte>(v >> 8));
  out.push_back(static_cast<Byte>(v & 0xFF));
}
template <typename Bytes>
void AppendBe32(Bytes& out, uint32_t v) {
  AppendBe16(out, static_cast<uint16_t>(v >> 16));
  AppendBe16(out, static_cast<uint16_t>(v));
}

}  // namespace qandor
