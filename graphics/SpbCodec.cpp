#include "graphics/SpbCodec.h"

#include <algorithm>

#include "archive/BitWriter.h"
#include "platform/Bytes.h"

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
    if (end_ - p_ >= 8) {
      // Eight bytes at once; the bytes taken are those that fit whole. The
      // bits of the next byte that also land in the accumulator are that
      // byte's own, so taking it later changes nothing.
      acc_ |= ReadBe64(p_) >> bits_;
      int take = (64 - bits_) >> 3;
      p_ += take;
      bits_ += 8 * take;
      return;
    }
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

// The snake walk of the decoder on the pixel memory itself: one channel
// byte, moved three bytes along the row, or one row up the picture (memory
// rows are bottom-up) at the row's end.
struct SnakeCursor {
  uint8_t* p;
  int stride, lastX;
  int x = 0, dir = 1;
  void Step() {
    if (x == (dir > 0 ? lastX : 0)) {
      p -= stride;
      dir = -dir;
    } else {
      x += dir;
      p += 3 * dir;
    }
  }
};

// The value a group's n-bit field gives after `previous`.
inline uint8_t Apply(uint8_t previous, uint32_t v, int n) {
  if (n == 8) return static_cast<uint8_t>(v);
  // Odd v adds (v + 1) / 2, even v subtracts v / 2 = (v + 1) / 2: one
  // magnitude, its sign from the low bit, without a branch.
  int32_t magnitude = static_cast<int32_t>((v + 1) >> 1);
  int32_t negative = static_cast<int32_t>(v & 1) - 1;  // 0 for odd, -1 for even
  return static_cast<uint8_t>(previous + ((magnitude ^ negative) - negative));
}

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

  for (int channel = 0; channel < 3; ++channel) {
    SnakeCursor cursor{&picture.bits[ChannelOffset(picture, 0, 0, channel)], picture.stride, width - 1};
    uint8_t previous = static_cast<uint8_t>(in.Read(8));
    *cursor.p = previous;
    // Pixels after the top-left one; the last group may hold surplus values,
    // which are read but not stored.
    uint64_t remaining = static_cast<uint64_t>(width) * height - 1;
    while (remaining > 0) {
      int n = CodeWidth(in.Read(3), in);
      int store = remaining < 4 ? static_cast<int>(remaining) : 4;
      remaining -= store;
      if (n == 0) {
        for (int k = 0; k < store; ++k) cursor.Step(), *cursor.p = previous;
        continue;
      }
      // The group's four fields in one read, the first in the top bits.
      uint32_t fields = in.Read(4 * n);
      uint32_t mask = (1u << n) - 1;
      for (int k = 0; k < 4; ++k) {
        previous = Apply(previous, (fields >> (n * (3 - k))) & mask, n);
        if (k < store) cursor.Step(), *cursor.p = previous;
      }
      if (in.Overrun()) return false;
    }
  }
  if (in.Overrun()) return false;
  out = std::move(picture);
  return true;
}

std::vector<uint8_t> EncodeSpb(const Picture24& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 0xFFFF || picture.height > 0xFFFF ||
      picture.stride < picture.width * 3 ||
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
