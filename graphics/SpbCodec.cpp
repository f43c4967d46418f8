#include "graphics/SpbCodec.h"

#include <algorithm>

#include "archive/BitWriter.h"

namespace qandor {
namespace {

// Bits read most significant first; reading past the end gives zero bits
// and marks the stream as cut short.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  uint32_t Read(int count) {
    if (bits_ < count) Refill();
    if (bits_ < count) {
      overrun_ = true;
      bits_ = 64;  // zeros from here on
    }
    uint32_t value = static_cast<uint32_t>(acc_ >> (64 - count));
    acc_ <<= count;
    bits_ -= count;
    return value;
  }
  bool Overrun() const { return overrun_; }

 private:
  void Refill() {
    while (bits_ <= 56 && p_ < end_) {
      acc_ |= static_cast<uint64_t>(*p_++) << (56 - bits_);
      bits_ += 8;
    }
  }
  const uint8_t* p_;
  const uint8_t* end_;
  uint64_t acc_ = 0;
  int bits_ = 0;
  bool overrun_ = false;
};

// The snake walk over the picture, top row first: left to right, then right
// to left on the next row, and so on. Rows are counted from the top.
struct SnakeWalk {
  int width, height;
  int x = 0, y = 0, dir = 1;
  void Step() {
    x += dir;
    if (x >= width) {
      ++y;
      x = width - 1;
      dir = -1;
    } else if (x < 0) {
      ++y;
      x = 0;
      dir = 1;
    }
  }
  bool Inside() const { return y < height; }
};

size_t ChannelOffset(const Picture24& p, int x, int y, int channel) {
  return static_cast<size_t>(p.height - 1 - y) * p.stride + static_cast<size_t>(x) * 3 + channel;
}

int CodeWidth(uint32_t code, BitReader& in) {
  if (code == 0) return 0;
  if (code <= 6) return static_cast<int>(code) + 2;
  return 1 + static_cast<int>(in.Read(1));
}

// The fewest bits that express the difference d (-128..127) to the
// previous value: n bits reach +2^(n-1) and -(2^(n-1) - 1). 8 means raw.
int WidthFor(int d) {
  if (d == 0) return 0;
  for (int n = 1; n < 8; ++n) {
    int reach = 1 << (n - 1);
    if ((d > 0 && d <= reach) || (d < 0 && -d <= reach - 1)) return n;
  }
  return 8;
}

}  // namespace

bool DecodeSpb(const uint8_t* data, size_t size, Picture24& out) {
  BitReader in(data, size);
  int width = static_cast<int>(in.Read(16));
  int height = static_cast<int>(in.Read(16));
  if (in.Overrun() || width == 0 || height == 0) return false;
  // Every group of four pixels costs at least three bits: refuse a stream
  // too short for its picture before allocating the picture.
  uint64_t groups = (static_cast<uint64_t>(width) * height - 1 + 3) / 4;
  if (static_cast<uint64_t>(size) * 8 < 32 + 3 * (8 + 3 * groups)) return false;

  Picture24 picture;
  picture.width = width;
  picture.height = height;
  picture.stride = (width * 3 + 3) & ~3;
  picture.bits.assign(static_cast<size_t>(picture.stride) * height, 0);
  uint8_t* bits = picture.bits.data();

  for (int channel = 0; channel < 3; ++channel) {
    uint8_t previous = static_cast<uint8_t>(in.Read(8));
    bits[ChannelOffset(picture, 0, 0, channel)] = previous;
    SnakeWalk walk{width, height};
    walk.Step();
    while (walk.Inside()) {
      int n = CodeWidth(in.Read(3), in);
      for (int k = 0; k < 4; ++k) {
        if (n == 8) {
          previous = static_cast<uint8_t>(in.Read(8));
        } else if (n > 0) {
          uint32_t v = in.Read(n);
          previous = static_cast<uint8_t>((v & 1) ? previous + (v + 1) / 2 : previous - v / 2);
        }
        if (walk.Inside()) bits[ChannelOffset(picture, walk.x, walk.y, channel)] = previous;
        walk.Step();
      }
      if (in.Overrun()) return false;
    }
  }
  if (in.Overrun()) return false;
  out = std::move(picture);
  return true;
}

std::vector<uint8_t> EncodeSpb(const Picture24& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 0xFFFF ||
      picture.height > 0xFFFF || picture.stride < picture.width * 3 ||
      picture.bits.size() < static_cast<size_t>(picture.stride) * picture.height)
    return {};
  BitWriter out;
  out.Put(static_cast<uint32_t>(picture.width), 16);
  out.Put(static_cast<uint32_t>(picture.height), 16);
  const uint8_t* bits = picture.bits.data();
  for (int channel = 0; channel < 3; ++channel) {
    uint8_t previous = bits[ChannelOffset(picture, 0, 0, channel)];
    out.Put(previous, 8);
    SnakeWalk walk{picture.width, picture.height};
    walk.Step();
    while (walk.Inside()) {
      // Surplus values past the last pixel repeat the previous value.
      uint8_t targets[4];
      int n = 0;
      uint8_t running = previous;
      for (int k = 0; k < 4; ++k) {
        targets[k] = walk.Inside() ? bits[ChannelOffset(picture, walk.x, walk.y, channel)] : running;
        int d = static_cast<int8_t>(static_cast<uint8_t>(targets[k] - running));
        n = std::max(n, WidthFor(d));
        running = targets[k];
        walk.Step();
      }
      if (n == 0) {
        out.Put(0, 3);
      } else if (n <= 2) {
        out.Put(7, 3);
        out.Put(static_cast<uint32_t>(n - 1), 1);
      } else {
        out.Put(static_cast<uint32_t>(n - 2), 3);
      }
      for (int k = 0; k < 4 && n > 0; ++k) {
        if (n == 8) {
          out.Put(targets[k], 8);
        } else {
          int d = static_cast<int8_t>(static_cast<uint8_t>(targets[k] - previous));
          out.Put(d > 0 ? static_cast<uint32_t>(2 * d - 1) : static_cast<uint32_t>(-2 * d), n);
        }
        previous = targets[k];
      }
      if (n == 0) previous = running;
    }
  }
  return out.Finish();
}

}  // namespace qandor
