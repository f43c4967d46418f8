// The pure helpers of the string commands (atoi, mid, cmp) and the random number generator.
#include <gtest/gtest.h>

#include <climits>

#include "commands/StringFunctions.h"
#include "core/ScriptState.h"
#include "script/Random.h"

namespace qandor {
namespace {

// Blanks are allowed before the sign but not after it, so "- 5" gives 0. Values past either end of
// the 32-bit range stay at that end: 2147483648 gives INT_MAX instead of wrapping to a negative
// number.
TEST(LeadingDecimalValue, ReadsSignAndDigitsAfterBlanks) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"  12ab", 12},
      {"-34", -34},
      {"+7x", 7},
      {"\t 5", 5},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
      {"00042", 42},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingDecimalValue(c.text), c.value) << c.text;
}

// The range from start to start + count is cut to the text, so a start of -1 with count 2 covers
// positions -1 and 0 and yields "a". INT_MAX + INT_MAX does not fit in 32 bits, so a plain int sum
// would overflow.
TEST(ByteRange, TakesTheBytesThatExist) {
  struct Case {
    const char* text;
    int32_t start, count;
    const char* result;
  } cases[] = {
      {"abcdef", 2, 3, "cde"},
      {"abc", 5, 1, ""},
      {"abc", 1, 10, "bc"},
      {"abc", 3, 1, ""},
      {"abc", 0, 0, ""},
      {"abc", 1, -2, ""},
      {"abc", -1, 2, "a"},
      {"abc", -5, 2, ""},
      {"abc", INT_MIN, INT_MAX, ""},
      {"abc", 1, INT_MAX, "bc"},
      {"abc", INT_MAX, INT_MAX, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByteRange(c.text, c.start, c.count), c.result) << c.text << " " << c.start << " " << c.count;
  }
}

// The result is exactly -1, 0 or 1, and a prefix sorts before the longer text. Compared as signed
// char, 0x82 would be -126 and fall below 'z' (122).
TEST(CompareBytes, ComparesUnsignedBytes) {
  EXPECT_EQ(CompareBytes("a", "b"), -1);
  EXPECT_EQ(CompareBytes("b", "a"), 1);
  EXPECT_EQ(CompareBytes("abc", "abc"), 0);
  EXPECT_EQ(CompareBytes("ab", "abc"), -1);
  EXPECT_EQ(CompareBytes("", ""), 0);
  // A Shift-JIS lead byte is above every ASCII byte.
  EXPECT_EQ(CompareBytes("\x82\xa0", "z"), 1);
}

TEST(Random, StaysInFifteenBitsAndRepeatsForASeed) {
  ScriptState a, b;
  SeedRandom(a, 12345);
  SeedRandom(b, 12345);
  bool sawHigh = false, sawLow = false;
  for (int i = 0; i < 10000; ++i) {
    const int32_t value = NextRandom(a);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kRandomMax);
    ASSERT_EQ(value, NextRandom(b));
    sawHigh |= value > 30000;
    sawLow |= value < 2000;
  }
  EXPECT_TRUE(sawHigh && sawLow);
  ScriptState c;
  SeedRandom(c, 54321);
  // Reseeding starts the sequence of 12345 again, so both sequences are compared from their first
  // value. A few chance matches in 100 draws are accepted.
  SeedRandom(a, 12345);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += NextRandom(a) == NextRandom(c);
  EXPECT_LT(same, 10);
}

}  // namespace
}  // namespace qandor
