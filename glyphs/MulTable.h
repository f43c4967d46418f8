// The blending multiplication of the graphics subsystem: a x b / 255,
// truncated (never rounded). Every opacity product goes through it, either
// by the table or by the equivalent integer form without division.
#pragma once

#include <array>
#include <cstdint>

namespace qandor {

// floor(a * b / 255) for a, b in 0..255, with no division: exact for every
// product up to 255 * 255 (checked against the table by the unit tests).
constexpr uint32_t MulDiv255(uint32_t a, uint32_t b) {
  uint32_t t = a * b;
  return (t + (t >> 8) + 1) >> 8;
}

using MulTableType = std::array<std::array<uint8_t, 256>, 256>;

constexpr MulTableType MakeMulTable() {
  MulTableType table{};
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) table[a][b] = static_cast<uint8_t>(a * b / 255);
  }
  return table;
}

// mulTable[a][b] = floor(a * b / 255). Built at compile time, so it is
// complete before any picture is drawn and is never written.
inline constexpr MulTableType mulTable = MakeMulTable();

}  // namespace qandor
