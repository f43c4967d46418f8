// Messages and titles are Shift-JIS bytes whatever compiler built the
// program: GCC converts the UTF-8 literals itself, other compilers build from
// a converted copy of the sources. Both builds run these tests.
#include <gtest/gtest.h>

#include <string>

#include "ScriptFixture.h"
#include "script/Dispatch.h"

namespace qandor::test {
namespace {

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(ShiftJisLiterals, LiteralsHoldCodePage932Bytes) {
  const struct {
    std::string literal;
    std::string bytes;
  } cases[] = {
      {"ミ", Bytes({0x83, 0x7E})},        // trail byte '~'
      {"表1", Bytes({0x95, 0x5C, '1'})},  // trail byte '\', then a digit
      {"\x41"
       "あ",
       Bytes({'A', 0x82, 0xA0})},  // beside an escape
      {"a\"ソ\"", Bytes({'a', '"', 0x83, 0x5C, '"'})},
      {R"(×
ミ)",
       Bytes({0x81, 0x7E, '\n', 0x83, 0x7E})},  // a raw literal over two lines
  };
  for (const auto& c : cases) EXPECT_EQ(c.literal, c.bytes) << c.bytes.size();
  const char character[] = "ア";
  EXPECT_EQ(sizeof character, 3u);
  EXPECT_EQ(static_cast<unsigned char>(character[0]), 0x83);
  EXPECT_EQ(static_cast<unsigned char>(character[1]), 0x41);
}

using MessageBytesTest = ScriptTest;

TEST_F(MessageBytesTest, AnErrorReportCarriesShiftJisTitleAndMessage) {
  Load("*start\nfoo\n");
  in.script.position = static_cast<int32_t>(in.script.text.find("foo") + 3);
  FatalError error = ExpectFatal([this] { Dispatch(in, "foo", 0); });
  EXPECT_EQ(error.title, Bytes({0x8D, 0x5C, 0x95, 0xB6, 0x83, 0x47, 0x83, 0x89, 0x81, 0x5B}));
  EXPECT_EQ(error.message, Bytes({0x95, 0x73, 0x90, 0xB3, 0x82, 0xC8, 0x96, 0xBD, 0x97, 0xDF, '"',
                                  'f',  'o',  'o',  '"',  0x82, 0xC5, 0x82, 0xB7, 0x81, 0x42}));
}

}  // namespace
}  // namespace qandor::test
