// The byte readers, writers and appenders: byte order, sign, alignment, neighbouring bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bytes.h"

namespace qandor {
namespace {

// The readers can run at compile time.
constexpr uint8_t kSample[4] = {0x01, 0x02, 0x03, 0x04};
// A wrong byte order here stops the build. The same two bytes give 0x0201 when the low byte comes
// first and 0x0102 when the high byte does.
static_assert(ReadLe16(kSample) == 0x0201 && ReadBe16(kSample) == 0x0102);
static_assert(ReadLe32(kSample) == 0x04030201 && ReadBe32(kSample) == 0x01020304);
static_assert(ReadLe24(kSample) == 0x030201);

// One row of input with the result expected from each reader. All readers start at bytes[0] and
// take 2, 3, 4 or 8 bytes, so the numbers in a row overlap: 7F FE 81 00 is 0xFE7F, 0x81FE7F and
// 0x0081FE7F in the little-endian widths.
struct ReadCase {
  uint8_t bytes[8];
  uint16_t le16, be16;
  uint32_t le24, le32, be32;
  uint64_t be64;
};

// Each reader takes only its own width: the bytes after it differ from the
// ones read, so a reader that looked further would give another value. High
// bytes catch a sign extension of a byte promoted to int.
const ReadCase kReads[] = {
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 0, 0, 0, 0, 0},
    {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
     0x0201,
     0x0102,
     0x030201,
     0x04030201,
     0x01020304,
     0x0102030405060708},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     0xFFFF,
     0xFFFF,
     0xFFFFFF,
     0xFFFFFFFF,
     0xFFFFFFFF,
     0xFFFFFFFFFFFFFFFF},
    {{0x80, 0x00, 0x00, 0x80, 0x11, 0x22, 0x33, 0x44},
     0x0080,
     0x8000,
     0x000080,
     0x80000080,
     0x80000080,
     0x8000008011223344},
    {{0x7F, 0xFE, 0x81, 0x00, 0xAA, 0xBB, 0xCC, 0xDD},
     0xFE7F,
     0x7FFE,
     0x81FE7F,
     0x0081FE7F,
     0x7FFE8100,
     0x7FFE8100AABBCCDD},
    {{0x00, 0x80, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x01},
     0x8000,
     0x0080,
     0xFF8000,
     0x01FF8000,
     0x0080FF01,
     0x0080FF0100000001},
};

TEST(Bytes, ReadersGiveTheNumberInTheirByteOrder) {
  for (const ReadCase& c : kReads) {
    // The casts to int make the trace print numbers, since a uint8_t would be streamed as a
    // character.
    SCOPED_TRACE(testing::Message() << std::hex << "first bytes " << int(c.bytes[0]) << ' ' << int(c.bytes[1])
                                    << ' ' << int(c.bytes[2]) << ' ' << int(c.bytes[3]));
    EXPECT_EQ(ReadLe16(c.bytes), c.le16);
    EXPECT_EQ(ReadBe16(c.bytes), c.be16);
    EXPECT_EQ(ReadLe24(c.bytes), c.le24);
    EXPECT_EQ(ReadLe32(c.bytes), c.le32);
    EXPECT_EQ(ReadBe32(c.bytes), c.be32);
    EXPECT_EQ(ReadBe64(c.bytes), c.be64);
  }
}

TEST(Bytes, ReadBe64NeedsNoAlignment) {
  uint8_t buffer[16];
  // The bytes run from 0xF0 to 0xFF, so each differs from its neighbours and has its high bit set.
  for (int i = 0; i < 16; ++i) buffer[i] = static_cast<uint8_t>(0xF0 + i);
  // Eight consecutive offsets cover each alignment of a 64-bit value; offset 8 is the last that
  // fits, ending at byte 15.
  for (int at = 0; at <= 8; ++at) {
    uint64_t expected = 0;
    // The shift binds tighter than the or, so each step moves the value up one byte and adds the
    // next. At offset 0 this builds 0xF0F1F2F3F4F5F6F7.
    for (int i = 0; i < 8; ++i) expected = expected << 8 | buffer[at + i];
    EXPECT_EQ(ReadBe64(buffer + at), expected) << "at " << at;
  }
}

TEST(Bytes, WritersLeaveWhatTheReadersReadAndNothingElse) {
  for (uint32_t v : {0u, 1u, 0x7Fu, 0x80u, 0xFFu, 0x1234u, 0x8001u, 0xFFFFu, 0x12345678u, 0x80000000u,
                     0xDEADBEEFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(testing::Message() << std::hex << v);
    // The 0xA5 bytes are guards: the 16-bit write covers bytes 1 and 2, so a change in byte 0 or 3
    // shows a write outside its width. Starting at byte 1 also leaves one guard in front.
    uint8_t buffer[6] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
    // The cast keeps the low half, so 0x12345678 is written as 0x5678.
    WriteLe16(buffer + 1, static_cast<uint16_t>(v));
    // Reading back proves the byte order only because the readers are checked against fixed values
    // above; a reader and writer wrong in the same way would agree here.
    EXPECT_EQ(ReadLe16(buffer + 1), static_cast<uint16_t>(v));
    EXPECT_EQ(buffer[0], 0xA5);
    EXPECT_EQ(buffer[3], 0xA5);

    uint8_t wide[6] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
    // Four bytes from index 1 end at index 4, which leaves 0 and 5 as guards.
    WriteLe32(wide + 1, v);
    EXPECT_EQ(ReadLe32(wide + 1), v);
    EXPECT_EQ(wide[0], 0xA5);
    EXPECT_EQ(wide[5], 0xA5);
  }
}

TEST(Bytes, AppendersAddTheBytesInOrderToStringsAndVectors) {
  struct Case {
    // Plain function pointers suffice because the lambdas capture nothing. Both take a uint32_t so
    // that 16-bit and 32-bit appenders fit in one table, the former narrowing the value
    // themselves.
    void (*append)(std::string&, uint32_t);
    void (*appendVector)(std::vector<uint8_t>&, uint32_t);
    uint32_t value;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {[](std::string& s, uint32_t v) { AppendLe16(s, static_cast<uint16_t>(v)); },
       [](std::vector<uint8_t>& b, uint32_t v) { AppendLe16(b, static_cast<uint16_t>(v)); },
       0x4D42,
       {0x42, 0x4D}},
      {[](std::string& s, uint32_t v) { AppendBe16(s, static_cast<uint16_t>(v)); },
       [](std::vector<uint8_t>& b, uint32_t v) { AppendBe16(b, static_cast<uint16_t>(v)); },
       0x80FF,
       {0x80, 0xFF}},
      {[](std::string& s, uint32_t v) { AppendLe32(s, v); },
       [](std::vector<uint8_t>& b, uint32_t v) { AppendLe32(b, v); },
       0xFF807F01,
       {0x01, 0x7F, 0x80, 0xFF}},
      {[](std::string& s, uint32_t v) { AppendBe32(s, v); },
       [](std::vector<uint8_t>& b, uint32_t v) { AppendBe32(b, v); },
       0xFF807F01,
       {0xFF, 0x80, 0x7F, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.value);
    // Starting with one byte already present shows that the appender adds at the end and neither
    // clears nor overwrites.
    std::string s = "x";
    c.append(s, c.value);
    // This must stop the test on a short string, as the loop below indexes up to the expected
    // length.
    ASSERT_EQ(s.size(), 1 + c.bytes.size());
    EXPECT_EQ(s[0], 'x');
    for (size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(static_cast<uint8_t>(s[1 + i]), c.bytes[i]) << "byte " << i;

    std::vector<uint8_t> b = {0x33};
    c.appendVector(b, c.value);
    std::vector<uint8_t> expected = {0x33};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(b, expected);
  }
}

}  // namespace
}  // namespace qandor
