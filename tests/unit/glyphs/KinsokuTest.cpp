// The line-break rules: characters moving on together, the look-ahead, automatic waits.
#include <gtest/gtest.h>

#include <string>

#include "glyphs/Kinsoku.h"

namespace qandor {
namespace {

struct KeepCase {
  const char* rest;
  int count;
};

TEST(KinsokuTest, CountsTheCharactersThatMustMoveOnTogether) {
  const KeepCase cases[] = {
      {"", 0},
      {"あ", 0},  // the last character never needs company
      {"あい", 0},
      {"あ。", 1},    // あ goes with the full stop
      {"あ。」", 2},  // ... and with the closing bracket behind it
      {"「あ", 1},    // an opening bracket goes with what follows
      {"「", 0},      // ... unless nothing follows
      {"「『あ", 2},
      {"あーい", 1},       // the long vowel mark may not begin a line
      {"あ#ff0000。", 1},  // markup between the characters is stepped over
      {"あ@。", 1},
      {"ab。", 0},  // single bytes are not characters of the rule
      {"あ、い。", 1},
  };
  for (const KeepCase& c : cases) EXPECT_EQ(KeepTogetherCount(c.rest), c.count) << c.rest;
}

TEST(KinsokuTest, LooksAtMostAHundredAndTwentyEightCharactersAhead) {
  std::string closing;
  for (int i = 0; i < 200; ++i) closing += "ー";
  EXPECT_EQ(KeepTogetherCount("あ" + closing), 127);
}

TEST(KinsokuTest, StopsAtAnEmbeddedEnd) {
  const std::string rest("あ\0。", 5);
  EXPECT_EQ(KeepTogetherCount(rest), 0);
}

struct ClickCase {
  const char* drawn;
  const char* rest;
  bool underscore;
  bool wait;
};

TEST(KinsokuTest, PlacesTheAutomaticClickWaits) {
  const ClickCase cases[] = {
      {"。", "い", false, true},
      {"。", "", false, true},
      {"あ", "い", false, false},    // not a clickstr character
      {"。", "。」", false, false},  // the wait comes after the run
      {"。", "」", false, true},     // ... before the closing bracket
      {"。", "@", false, false},     // the script waits there anyway
      {"。", " \\い", false, false},
      {"。", "い@", false, true},  // a wait behind the next character does not count
      {"。", "い", true, false},   // '_' marked it
      {"！", "い", false, true},
  };
  for (const ClickCase& c : cases) {
    EXPECT_EQ(ClickStrWaitAfter("。！", c.drawn, c.rest, c.underscore), c.wait) << c.drawn << " | " << c.rest;
  }
  EXPECT_FALSE(ClickStrWaitAfter("", "。", "い", false));
}

TEST(KinsokuTest, ComparesWholeCharactersOnly) {
  // The trail byte of 。 (0x81 0x42) followed by the lead byte of another
  // character must not match a character made of the middle bytes.
  const std::string set = "\x81\x42\x81\x43";
  EXPECT_FALSE(ClickStrWaitAfter(set, "\x42\x81", "", false));
  EXPECT_TRUE(ClickStrWaitAfter(set, "\x81\x43", "", false));
}

}  // namespace
}  // namespace qandor
