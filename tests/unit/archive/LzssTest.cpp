// The LZSS decoders and encoder: stream edge cases, the window, output bounds, round trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "archive/Lzss.h"

namespace qandor {
namespace {

using Bytes = std::vector<uint8_t>;

// Packs tokens most significant bit first, as an encoder would.
class Bits {
 public:
  Bits& Literal(uint8_t b) { return Put(1, 1).Put(b, 8); }
  // The position is an absolute index into the 256-byte window, not a distance back. The count is
  // the length less two, so its 4 bits give copies of 2 to 17 bytes.
  Bits& Match(uint8_t position, int count) { return Put(0, 1).Put(position, 8).Put(count, 4); }
  // Appends the lowest n bits of value, highest first, opening a zero byte whenever the last one
  // is full. Literal(0x41) is 1 followed by 01000001 and gives 0xA0 0x80, the input of the first
  // decoder case.
  Bits& Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
    return *this;
  }
  // Unused bits of the last byte stay zero. There are at most 7, fewer than the 9 of the shortest
  // token, so they cannot decode to anything.
  Bytes Done() const { return bytes_; }

 private:
  Bytes bytes_;
  int used_ = 0;
};

Bytes Decode(const Bytes& input, uint32_t limit, size_t capacity = 4096) {
  Bytes out(capacity);
  out.resize(LzssDecodeToMemory(input.data(), input.size(), limit, out.data(), out.size()));
  return out;
}

// Output enters the window from position 239 on. Match(239, 15) after one literal therefore
// repeats it: each byte is read just after it was written, giving 1 + 17 = 18 bytes. Match(255, 1)
// reads positions 255, 0 and 1, that is one zero and two spaces. In the first case the 7 bits left
// after the literal are too few for a match, and an input limit of 1 leaves 8 bits, one short of a
// literal.
TEST(LzssDecode, EdgeCasesOfTheStreamFormat) {
  struct Case {
    const char* what;
    Bytes input;
    uint32_t limit;
    Bytes expected;
  };
  const Case cases[] = {
      {"literal, then a match cut off", {0xA0, 0x80}, 2, {0x41}},
      {"match at the start copies spaces", Bits().Match(0, 15).Done(), 2, Bytes(17, 0x20)},
      {"self-overlapping match", Bits().Literal('x').Match(239, 15).Done(), 3, Bytes(18, 'x')},
      {"window positions 239..255 start as zero", Bits().Match(250, 0).Done(), 2, {0, 0}},
      {"match wraps around the window", Bits().Match(255, 1).Done(), 2, {0x00, 0x20, 0x20}},
      {"input limit 0", {0xA0, 0x80}, 0, {}},
      {"input limit cuts the stream", Bits().Literal('a').Literal('b').Done(), 1, {}},
      {"limit beyond the input", Bits().Literal('a').Literal('b').Done(), 1000, {'a', 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.input, c.limit), c.expected) << c.what;
}

TEST(LzssDecode, EveryRunStartsFromTheSameWindow) {
  // The first run fills the window with 'q'; the second still sees spaces
  // at 0..238 and zeros at 239..255.
  Bits first;
  // 300 is more than the window's 256 positions, so no original byte survives the first run.
  for (int i = 0; i < 300; ++i) first.Literal('q');
  Bytes input = first.Done();
  EXPECT_EQ(Decode(input, input.size(), 1000).size(), 300u);
  // The first match reads 234..238 and writes its 5 spaces to 239..243. The second starts at 245,
  // beyond them, to reach zeros that are still untouched.
  Bytes second = Bits().Match(234, 3).Match(245, 3).Done();
  Bytes expected(5, 0x20);
  expected.resize(10, 0x00);
  EXPECT_EQ(Decode(second, second.size()), expected);
}

TEST(LzssDecode, NeverWritesPastTheOutputBound) {
  Bytes input = Bits().Literal('a').Match(239, 15).Match(239, 15).Done();
  // The full stream yields 1 + 17 + 17 = 35 bytes, so the bound of 10 falls inside the first copy.
  // The 0xEE filling reveals a write beyond it.
  Bytes out(40, 0xEE);
  size_t written = LzssDecodeToMemory(input.data(), input.size(), input.size(), out.data(), 10);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 10), Bytes(10, 'a'));
  EXPECT_EQ(Bytes(out.begin() + 10, out.end()), Bytes(30, 0xEE));
}

std::vector<Bytes> SampleInputs() {
  std::mt19937 random(7);
  std::vector<Bytes> inputs;
  inputs.push_back({});
  inputs.push_back({0x20});
  inputs.push_back(Bytes(1000, 0));
  inputs.push_back(Bytes(1000, 0x20));
  Bytes all;
  for (int i = 0; i < 4096; ++i) all.push_back(static_cast<uint8_t>(i));
  inputs.push_back(all);
  Bytes noise(70000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  inputs.push_back(noise);
  std::string text;
  // The text repeats after 37 lines, 767 bytes, which is farther back than the window reaches, so
  // copies have to come from nearer lines.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 37) + " of the story\n";
  inputs.push_back(Bytes(text.begin(), text.end()));
  Bytes runs;
  for (int i = 0; i < 5000; ++i) runs.insert(runs.end(), random() % 40, static_cast<uint8_t>(random() % 3));
  inputs.push_back(runs);
  return inputs;
}

TEST(LzssEncode, RoundTripsThroughBothDecoders) {
  for (const Bytes& input : SampleInputs()) {
    Bytes packed = LzssEncode(input.data(), input.size());
    // The 20 spare bytes leave room for one copy too many, so surplus output shows up as a longer
    // result.
    Bytes out(input.size() + 20);
    out.resize(LzssDecodeToMemory(packed.data(), packed.size(), packed.size(), out.data(), out.size()));
    EXPECT_EQ(out, input) << "size " << input.size();

    std::FILE* source = std::tmpfile();
    std::FILE* sink = std::tmpfile();
    ASSERT_TRUE(source && sink);
    std::fwrite(packed.data(), 1, packed.size(), source);
    std::fputs("trailing bytes beyond the limit", source);
    std::rewind(source);
    EXPECT_EQ(LzssDecodeToFile(source, static_cast<uint32_t>(packed.size()), sink),
              static_cast<int64_t>(input.size()));
    std::rewind(sink);
    Bytes back(input.size() + 1);
    back.resize(std::fread(back.data(), 1, back.size(), sink));
    EXPECT_EQ(back, input);
    std::fclose(source);
    std::fclose(sink);
  }
}

TEST(LzssDecode, AllDecodersAgreeOnArbitraryStreams) {
  // Decoding into a file keeps a ring window; decoding into memory reads the
  // window from the output. Matches of every distance and length must agree.
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    Bytes input(1 + random() % 3000);
    for (uint8_t& b : input) b = static_cast<uint8_t>(random());
    size_t capacity = random() % 6000;
    std::FILE* source = std::tmpfile();
    std::FILE* sink = std::tmpfile();
    ASSERT_TRUE(source && sink);
    std::fwrite(input.data(), 1, input.size(), source);
    std::rewind(source);
    LzssDecodeToFile(source, 1u << 30, sink);
    Bytes ring(20000);
    std::rewind(sink);
    // The file decoder takes no output bound, so its result is cut to capacity here. Up to 20000
    // bytes are read, more than the largest capacity of 5999.
    ring.resize(std::min(capacity, std::fread(ring.data(), 1, ring.size(), sink)));
    Bytes fromMemory(capacity), fromStream(capacity);
    fromMemory.resize(LzssDecodeToMemory(input.data(), input.size(), 1u << 30, fromMemory.data(), capacity));
    std::rewind(source);
    fromStream.resize(LzssDecodeStreamToMemory(source, 1u << 30, fromStream.data(), capacity));
    std::fclose(source);
    std::fclose(sink);
    ASSERT_EQ(fromMemory, ring) << "round " << round;
    ASSERT_EQ(fromStream, ring) << "round " << round;
  }
}

TEST(LzssDecode, LiteralsAfterACopyThatFillsTheFileBuffer) {
  // Decoding into a file goes through a 64 KiB buffer. A copy that ends
  // exactly at the buffer's end is followed here by literals, which must go
  // into the next buffer, not past the end of this one.
  constexpr int kBuffer = 1 << 16;
  constexpr int kCopy = 17;  // the longest copy
  Bits bits;
  for (int i = 0; i < kBuffer - kCopy; ++i) bits.Literal(static_cast<uint8_t>(i * 7));
  bits.Match(5, kCopy - 2);  // lengths are stored less two
  for (int i = 0; i < 300; ++i) bits.Literal(static_cast<uint8_t>(i));
  const Bytes packed = bits.Done();
  // The memory decoder supplies the reference. 65519 literals, 17 copied bytes and 300 literals
  // make 65836, so the copy ends at 65536 exactly.
  Bytes expected(kBuffer + 400);
  expected.resize(LzssDecodeToMemory(packed.data(), packed.size(), static_cast<uint32_t>(packed.size()),
                                     expected.data(), expected.size()));
  ASSERT_EQ(expected.size(), static_cast<size_t>(kBuffer + 300));
  std::FILE* source = std::tmpfile();
  std::FILE* sink = std::tmpfile();
  ASSERT_TRUE(source && sink);
  std::fwrite(packed.data(), 1, packed.size(), source);
  std::rewind(source);
  EXPECT_EQ(LzssDecodeToFile(source, static_cast<uint32_t>(packed.size()), sink),
            static_cast<int64_t>(expected.size()));
  std::rewind(sink);
  Bytes back(expected.size() + 1);
  back.resize(std::fread(back.data(), 1, back.size(), sink));
  EXPECT_EQ(back, expected);
  std::fclose(source);
  std::fclose(sink);
}

TEST(LzssEncode, CompressesRepetitiveData) {
  Bytes input(100000, 'z');
  // An eighth allows one bit per input byte. A copy costs 13 bits, so copies must average more
  // than 13 bytes to pass; with the longest, 17, about 9560 bytes are enough.
  EXPECT_LT(LzssEncode(input.data(), input.size()).size(), input.size() / 8);
}

}  // namespace
}  // namespace qandor
