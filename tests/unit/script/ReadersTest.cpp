// The argument readers: names, number terms, string arguments, labels, colours and their errors.
#include "ScriptFixture.h"
#include "script/LogNames.h"
#include "script/Readers.h"

namespace qandor::test {
namespace {

using ReaderTest = ScriptTest;

// Feeds the argument readers one snippet at a time and checks the value, the byte they stop at and
// the error they raise. Source installs the snippet and each reader advances the shared script
// position, so consecutive reads continue where the last one ended. Readers skip blanks in front
// of their argument, and those for names, numbers and strings also skip the blanks behind it,
// which leaves the next significant byte to decide what follows. Snippets set through Source end
// in a line end, the '\n' expected when nothing else is left.
TEST_F(ReaderTest, NamesAreLowerCasedAndStopAtNonNameBytes) {
  struct NameCase {
    const char* text;
    const char* name;
    char next;
  };
  const NameCase cases[] = {
      {"  GOTO *Start", "goto", '*'}, {"abc1,2", "abc1", ','},  {"1abc", "", '1'},
      {"_x9:y", "_x9", ':'},          {"Bg\t\"a\"", "bg", '"'}, {"\x82\xa0", "", '\x82'},
  };
  for (const NameCase& c : cases) {
    Source(c.text);
    // The old content must be replaced even when no name is found, as with "1abc", where the
    // result is an empty name.
    std::string name = "junk";
    EXPECT_EQ(ReadName(in, name), c.next) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
}

TEST_F(ReaderTest, NameLengthLimitIs254Bytes) {
  Source(std::string(254, 'a') + " ");
  std::string name;
  ReadName(in, name);
  EXPECT_EQ(name.size(), 254u);
  Source(std::string(300, 'a'));
  FatalError error = ExpectFatal([&] { ReadName(in, name); });
  EXPECT_EQ(error.title, "命令エラー");
  // The report holds 255 bytes of the 300: reading gives up at the first byte over the limit, so
  // the message stays bounded however long the token is.
  EXPECT_EQ(error.message, "長すぎるトークンです:" + std::string(255, 'a'));
}

TEST_F(ReaderTest, NumberTermsOfEveryForm) {
  in.vars.numbers[1] = 7;
  // Variable 1 holds 7 and variable 7 holds -3, so %1 reads 7 while %%1 reads -3.
  in.vars.numbers[7] = -3;
  in.vars.numericAliases.push_back({"five", 5});
  struct TermCase {
    const char* text;
    int32_t value;
    char next;
  };
  // A single term is more lenient than an expression: "+4x" gives 4 and a lone "-" gives 0, both
  // of which EvaluateExpression rejects. Alias names ignore case, so Five finds five.
  const TermCase cases[] = {
      {"12 ,", 12, ','},
      {"-12", -12, '\n'},
      {"+4x", 4, 'x'},
      {"%1 :", 7, ':'},
      {"%%1", -3, '\n'},
      {"% 1", 7, '\n'},
      {"Five*", 5, '*'},
      {"000000000000000042", 42, '\n'},
      {"-", 0, '\n'},
      {"2147483647", INT32_MAX, '\n'},
      {"-2147483648", INT32_MIN, '\n'},
  };
  for (const TermCase& c : cases) {
    Source(c.text);
    EXPECT_EQ(ReadNumberTerm(in), c.value) << c.text;
    EXPECT_EQ(Rest(), c.next) << c.text;
  }
}

TEST_F(ReaderTest, NumberTermErrors) {
  struct ErrorCase {
    const char* text;
    const char* title;
    const char* message;
  };
  // The digit count is checked apart from the value, which is why the first case is too long and
  // the second too large. The sign takes part in the range check: -2147483648 is valid, 2147483648
  // is not. Variable numbers are terms themselves, so %-1 parses and then fails on its range.
  const ErrorCase cases[] = {
      {"1234567890123456789", "構文エラー", "数字が長すぎます。:1234567890123456789"},
      {"2147483648", "構文エラー", "数字が大きすぎます。:2147483648"},
      {"-2147483649", "構文エラー", "数字が大きすぎます。:-2147483649"},
      {"nosuch", "構文エラー", "数字がくるべきところに数字がありません。"},
      {",", "構文エラー", "数字がくるべきところに数字がありません。"},
      {"%4096", "エラー", "数字変数%4096は範囲外です（0～4095）。"},
      {"%-1", "エラー", "数字変数%-1は範囲外です（0～4095）。"},
      {"?3[0]", "エラー", "未宣言の配列変数を使いました。"},
  };
  for (const ErrorCase& c : cases) {
    Source(c.text);
    FatalError error = ExpectFatal([&] { ReadNumberTerm(in); });
    EXPECT_EQ(error.title, c.title) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST_F(ReaderTest, StringArgumentsOfEveryForm) {
  in.vars.strings[2] = "two";
  in.vars.numbers[0] = 2;
  in.vars.stringAliases.push_back({"greeting", "hello"});
  AddToFileLog(in, "cg/a.bmp");
  AddToLabelLog(in, "seen");
  struct StringCase {
    const char* text;
    const char* value;
    char next;
  };
  // A file in round brackets or a label in square brackets selects the first string if the log
  // holds it, otherwise the second. Both strings are consumed either way, or the next byte would
  // not be the line end. Choices nest: [*seen] takes the whole ("cg/a.bmp")"a" "b" as its first
  // string, which yields "a", and "c" belongs to the label not seen.
  const StringCase cases[] = {
      {"\"a b\" ,", "a b", ','},
      {"$2 x", "two", 'x'},
      {"$%0", "two", '\n'},
      {"Greeting:", "hello", ':'},
      {"(\"CG\\A.BMP\")\"yes\" \"no\"", "yes", '\n'},
      {"(\"cg\\b.bmp\")\"yes\" \"no\"", "no", '\n'},
      {"[*seen]\"yes\" \"no\"", "yes", '\n'},
      {"[*other]\"yes\" \"no\"", "no", '\n'},
      {"[*seen](\"cg/a.bmp\")\"a\" \"b\" \"c\"", "a", '\n'},
      {"\"ソ表\"", "ソ表", '\n'},
  };
  for (const StringCase& c : cases) {
    Source(c.text);
    std::string value;
    EXPECT_EQ(ReadStringArgument(in, value), c.next) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST_F(ReaderTest, StringArgumentErrors) {
  struct ErrorCase {
    std::string text;
    const char* title;
    std::string message;
  };
  // A literal has to close on its own line and hold at most 254 bytes; the 255th is already in the
  // message. The two bracket cases fail on the missing ')' and ']' before the strings to choose
  // from are read.
  const ErrorCase cases[] = {
      {"\"abc\nd\"", "構文エラー", "文字列中に改行が有ります。"},
      {"\"" + std::string(255, 'x') + "\"", "構文エラー", "文字列が長すぎます。:" + std::string(255, 'x')},
      {"nosuch", "構文エラー", "文字列が来るべきところに文字列がありません。"},
      {"(\"a\"\"b\" \"c\"", "エラー", "ファイル文字列指定は(\"ファイル名\")という形式です。"},
      {"[*a \"b\" \"c\"", "エラー", "ラベル文字列指定は[*ラベル名]という形式です。"},
      {"$4096", "エラー", "文字列変数$4096は範囲外です（0～4095）。"},
  };
  for (const ErrorCase& c : cases) {
    Source(c.text);
    std::string value;
    FatalError error = ExpectFatal([&] { ReadStringArgument(in, value); });
    EXPECT_EQ(error.title, std::string(c.title)) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST_F(ReaderTest, StringLiteralLimitIs254Bytes) {
  Source("\"" + std::string(254, 'x') + "\"");
  std::string value;
  ReadStringArgument(in, value);
  EXPECT_EQ(value.size(), 254u);
}

TEST_F(ReaderTest, StringCutOffByTheEndOfTheScriptIsAnError) {
  // Source would add a line end, and the reader would then report a line break inside the string
  // instead of the end of the script.
  in.script.text = "\"abc";  // no line end at all
  in.script.position = 0;
  std::string value;
  FatalError error = ExpectFatal([&] { ReadStringArgument(in, value); });
  EXPECT_EQ(error.message, "文字列の途中でスクリプトが終わっています。");
}

TEST_F(ReaderTest, LabelArguments) {
  in.vars.strings[0] = "*FromVar";
  struct LabelCase {
    const char* text;
    const char* label;
  };
  // The '*' is dropped in every form. A label written directly is lower-cased, but one taken from
  // a string keeps its case, so callers can't rely on the result being lower case.
  const LabelCase cases[] = {
      {"*Start", "start"},
      {"  *a_1 ,", "a_1"},
      {"\"*Mixed\"", "Mixed"},
      {"$0", "FromVar"},
  };
  for (const LabelCase& c : cases) {
    Source(c.text);
    std::string label;
    ReadLabelArgument(in, label);
    EXPECT_EQ(label, c.label) << c.text;
  }
  // A string argument without the leading '*' is only found out once its value is known, hence a
  // runtime error; a bare word is refused as a syntax error.
  Source("\"start\"");
  std::string label;
  FatalError error = ExpectFatal([&] { ReadLabelArgument(in, label); });
  EXPECT_EQ(error.title, "実行時エラー");
  Source("start");
  error = ExpectFatal([&] { ReadLabelArgument(in, label); });
  EXPECT_EQ(error.title, "構文エラー");
  EXPECT_EQ(error.message, "ラベル名が来るべきところにラベル名が来ませんでした。");
}

TEST_F(ReaderTest, ColoursAndCommas) {
  // ReadColour takes the colour as a parameter and not from the script, so an empty snippet is
  // enough here.
  Source("");
  EXPECT_EQ(ReadColour(in, "75FE1B"), 0x75FE1B);
  EXPECT_EQ(ReadColour(in, "75fe1b"), 0x75FE1B);
  // Exactly six hexadecimal digits are required; five are an error and are not padded.
  FatalError error = ExpectFatal([&] { ReadColour(in, "75fe1"); });
  EXPECT_EQ(error.title, "構文エラー");
  EXPECT_EQ(error.message, "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。");

  Source("  , 5");
  ExpectComma(in);
  EXPECT_EQ(Rest(), ' ');  // blanks after the comma are left to the next reader
  Source("5");
  error = ExpectFatal([&] { ExpectComma(in); });
  EXPECT_EQ(error.message, "コンマが必要なところにコンマが有りません。");
}

TEST_F(ReaderTest, VariableArgumentsCheckTheirFirstByte) {
  Source(" %12,");
  // The result is the number of the variable, 12, not its content, so that a command can store
  // into it.
  EXPECT_EQ(ReadNumericVariableNumber(in, "bad"), 12);
  Source("$3");
  EXPECT_EQ(ReadStringVariableNumber(in, "bad"), 3);
  Source("$3");
  FatalError error =
      ExpectFatal([&] { ReadNumericVariableNumber(in, "getversionの第一引数は数字変数です。"); });
  EXPECT_EQ(error.title, "構文エラー");
  EXPECT_EQ(error.message, "getversionの第一引数は数字変数です。");
}

}  // namespace
}  // namespace qandor::test
