// Reading INI values for getini: keys, 255-byte values, two-byte characters, odd files.
#include <gtest/gtest.h>

#include <string>

#include "commands/IniFile.h"

namespace qandor {
namespace {

const char* const kIni =
    "; settings\r\n"
    "top=outside any section\r\n"
    "[Game]\r\n"
    "  Name = Hello World  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "empty=\r\n"
    "Name=second of the same key\r\n"
    "noequals\r\n"
    "[ Other ]\r\n"
    "name=other\r\n"
    "[game]\r\n"
    "late=later section of the same name\r\n"
    "Name=not the first\r\n";

TEST(ReadIniValue, FindsKeysLikeTheProfileFunctions) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Game", "Name", "Hello World"},   // trimmed
      {"GAME", "nAmE", "Hello World"},   // names ignore case, the first match wins
      {"Game", "Quoted", "  spaced  "},  // one pair of quotes removed
      {"Game", "Single", "x"},
      {"Game", "Half", "\"open"},  // unmatched quote kept
      {"Game", "empty", ""},
      {"Game", "noequals", ""},
      {"Other", "name", "other"},  // blanks inside the brackets trimmed
      {"game", "late", "later section of the same name"},
      {"Game", "missing", ""},
      {"Missing", "Name", ""},
      {"Game", "top", ""},         // keys before any section belong to none
      {"Game", "; settings", ""},  // comment lines are no keys
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadIniValue(kIni, c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

TEST(ReadIniValue, CutsValuesTo255Bytes) {
  std::string ini = "[s]\nk=" + std::string(300, 'v') + "\n";
  EXPECT_EQ(ReadIniValue(ini, "s", "k"), std::string(255, 'v'));
}

TEST(ReadIniValue, ComparesTwoByteCharactersExactly) {
  // "ア" is 0x83 0x41 and "ャ" 0x83 0x61: their trail bytes are 'A' and 'a',
  // which a plain case-insensitive compare would take for equal.
  const std::string ini = "[\x83\x41]\nk=first\n[\x83\x61]\nk=second\n";
  EXPECT_EQ(ReadIniValue(ini, "\x83\x61", "k"), "second");
  // "ゾ" is 0x83 0x5D, a trail byte equal to ']'.
  const std::string bracket = "[\x83\x5D]\nk=zo\n";
  EXPECT_EQ(ReadIniValue(bracket, "\x83\x5D", "k"), "zo");
}

TEST(ReadIniValue, ToleratesOddFiles) {
  EXPECT_EQ(ReadIniValue("", "s", "k"), "");
  EXPECT_EQ(ReadIniValue("\xEF\xBB\xBF[s]\nk=bom", "s", "k"), "bom");
  EXPECT_EQ(ReadIniValue("[s", "s", "k"), "");
  EXPECT_EQ(ReadIniValue("[s\nk=unclosed", "s", "k"), "unclosed");
  EXPECT_EQ(ReadIniValue(std::string("[s]\nk=a\0b\n", 11), "s", "k"), std::string("a\0b", 3));
}

}  // namespace
}  // namespace qandor
