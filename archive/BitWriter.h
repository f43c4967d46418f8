// Packs bit fields most significant bit first into bytes: the bit order of
// the LZSS and SPB streams the archive tool writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qandor {

class BitWriter {
 public:
  // Appends the low `count` bits of `value` (count 1..24).
  void Put(uint32_t value, int count) {
    acc_ = (acc_ << count) | (value & ((1u << count) - 1));
    bits_ += count;
    while (bits_ >= 8) {
      bits_ -= 8;
      out_.push_back(static_cast<uint8_t>(acc_ >> bits_));
    }
  }
  // Pads the last byte with zero bits and hands the bytes over.
  std::vector<uint8_t> Finish() {
    if (bits_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - bits_)));
    bits_ = 0;
    return std::move(out_);
  }
  void Reserve(size_t n) { out_.reserve(n); }

 private:
  uint64_t acc_ = 0;
  int bits_ = 0;
  std::vector<uint8_t> out_;
};

}  // namespace qandor
