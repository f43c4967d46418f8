// Generated loops of numeric statements, run as usual (arguments kept from
// their third run, whole `mov`, `add`, `if` and `notif` statements from
// their fifth) and with every statement read anew (the debug window keeps
// nothing): both must end alike, with the same error text, variables, script
// position and read marks. The scripts mix what a kept statement must get
// right: blanks and tabs anywhere, comments, ':' and line ends, Shift-JIS
// text, the end of the text with and without a line end, literals with
// leading zeros and at the 32-bit limits, aliases, indirect and out-of-range
// variables, arrays, limits, division by zero and overflow met at a later
// round, joined and string conditions, jumps to labels written in several
// ways, subroutine returns and the define block.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/Encoding.h"
#include "script/Labels.h"

namespace qandor::test {
namespace {

constexpr int kScripts = 300;

class ScriptGenerator {
 public:
  explicit ScriptGenerator(uint32_t seed) : random_(seed) {}

  std::string Script() {
    safe_ = Chance(60);
    std::string head;
    if (Chance(30)) head += "intlimit 2,-50,50\n";
    if (Chance(20)) head += "intlimit 9,0,3\n";
    head += "dim ?0[12]:dim ?1[2][4]\nmov %1,1:mov %3,2\n";
    // The labels the statements jump to, one of them followed by a statement.
    head += "goto *main\n*lab\n" + Simple() + (Chance(50) ? ":return" : "\nreturn") + "\n*lab2  " + Simple() +
            ":return\n*main\n";
    const std::string rounds = std::to_string(5 + Pick(6));
    if (Chance(10)) {
      return "*define\n" + head + "for %8=1 to " + rounds + "\n" + Body() + "next\ngame\n*start\nend\n";
    }
    std::string text = "*start\n" + head;
    switch (Pick(4)) {
      case 0:
      case 1:
        text += "for %8=1 to " + rounds + (Chance(50) ? "\n" : ":") + Body() + "next";
        if (Chance(50)) text += "\nend";
        break;
      case 2:
        // A subroutine at the end of the text, its return in the middle of a line.
        text += "for %8=1 to " + rounds + ":gosub *sub" + (Chance(50) ? ":" : "\n") + Statement() +
                "\nnext\nend\n*sub\n" + Body() + (Chance(50) ? "return" : "if %8<" + rounds + " return");
        break;
      default:
        text += "*top\ninc %8\n" + Body() + "if %8<" + rounds + " goto *top\n" + "mov %7,0\n*again\n" +
                Statement() + "\ninc %7:notif %7>=" + rounds + " skip -2\nend";
        break;
    }
    if (Chance(50)) text += "\n";
    return text;
  }

  // The text with one byte after its first lines changed.
  std::string Changed(std::string text) {
    static const char kBytes[] = "0123456789+-*/%()<>=& \t:;\nabmodif";
    const size_t from = text.find("*main") + 5;
    for (int tries = 0; tries < 10 && from < text.size(); ++tries) {
      const size_t at = from + static_cast<size_t>(Pick(static_cast<int>(text.size() - from)));
      if (static_cast<uint8_t>(text[at]) >= 0x80) continue;
      text[at] = kBytes[Pick(static_cast<int>(sizeof(kBytes) - 1))];
      break;
    }
    return text;
  }

  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

 private:
  template <size_t N>
  const char* OneOf(const char* const (&choices)[N]) {
    return choices[Pick(static_cast<int>(N))];
  }
  std::string Blank() { return OneOf({"", "", " ", "  ", "\t", " \t"}); }
  std::string Literal() {
    return OneOf({"0", "1", "2", "3", "7", "10", "-1", "-5", "000012", "2147483647", "-2147483648", "65536",
                  "0005", "4"});
  }
  std::string Number() { return OneOf({"1", "2", "3", "4", "5", "9", "01", "0002", "4095"}); }
  std::string Operand(int depth) {
    const int k = Pick(20);
    if (k < 7) return Literal();
    if (k < 14) return "%" + Blank() + Number();
    if (k == 14) return Chance(50) ? "ali" : "%ali";
    if (k == 15) return safe_ ? "ali" : "big";
    if (k == 16) return safe_ ? "%1" : std::string("%%") + (Chance(50) ? "1" : "3");
    if (k == 17) return std::string("?0[%8") + (safe_ ? "" : "+%1") + "]";
    if (depth < 2) return "(" + Expression(depth + 1) + ")";
    return "-%" + Number();
  }
  std::string Operator() {
    static const char* const kOperators[] = {"+", "-", "*", "+", "-", "*", "/", " mod "};
    return kOperators[Pick(safe_ ? 6 : 8)];
  }
  std::string Expression(int depth = 0) {
    std::string e = Blank() + Operand(depth);
    for (int i = Pick(4); i > 0; --i) e += Blank() + Operator() + Blank() + Operand(depth);
    return e + Blank();
  }
  std::string Comparison() { return OneOf({"==", "=", "!=", "<>", "<", "<=", ">", ">="}); }
  std::string Target() {
    const int k = Pick(10);
    if (k == 0) return "%%1";
    if (k == 1) return "%" + Blank() + "9";
    return "%" + Blank() + Number();
  }
  std::string Condition() {
    const std::string first = Expression() + Comparison() + Expression();
    switch (Pick(12)) {
      case 0: return Chance(50) ? "$1==\"\"" : "$1 >= \"1\"";
      case 1: return first + (Chance(50) ? "&&" : "&") + Expression() + Comparison() + Expression();
      case 2: return first + "&&$1!=\"5\"";
      default: return first;
    }
  }
  std::string Jump() {
    static const char* const kLabels[] = {"*lab", "*LAB", "* lab", "*lab ", "*lab\t", "*Lab2", "*nolabel"};
    return std::string(Chance(50) ? "goto " : "gosub ") + kLabels[Pick(safe_ ? 6 : 7)];
  }
  std::string Simple() {
    switch (Pick(16)) {
      case 0:
      case 1: return "mov " + Target() + Blank() + "," + Expression();
      case 2:
      case 3: return "add " + Target() + Blank() + "," + Expression();
      case 4: return "inc %" + Number();
      case 5: return "mov %" + Number() + "," + Expression();
      case 6: return std::string(Chance(50) ? "sub " : "mul ") + Target() + "," + Expression();
      case 7: return std::string(Chance(50) ? "div " : "mod ") + Target() + "," + Expression();
      case 8: return "mov3 %" + Number() + "," + Expression() + "," + Expression() + "," + Expression();
      case 9: return "itoa $1," + Expression() + ":len %5,$1";
      case 10: return "dec %" + Number();
      case 11: return "mov ?0[%8]," + Expression();
      case 12: return "mov ?1[%8 mod 3][" + Expression() + "]," + Expression();
      case 13:
        return std::string(Chance(50) ? "inc" : "dec") + Blank() + " %" + Blank() + Number() +
               (Chance(20) ? "-1" : "");
      case 14: return "mov ?0[%8]" + Blank() + "," + Expression();
      default: return "sub %" + Number() + Blank() + "," + Expression();
    }
  }
  std::string Statement() {
    const int k = Pick(10);
    if (k < 5) return Simple();
    if (k == 5 && Chance(40)) return Jump();
    std::string s = std::string(Chance(50) ? "if" : "notif") + Blank() + " " + Condition() + Blank();
    for (int i = 1 + Pick(2); i > 0; --i) {
      s += Simple();
      if (i > 1) s += Chance(70) ? ":" : " : ";
    }
    if (Chance(15)) s += " ;comment";
    if (Chance(10)) s += std::string(static_cast<size_t>(Pick(120)), ' ');
    return s;
  }
  std::string Separator() {
    return OneOf({"\n", "\n", "\n", "\n", "\n", ":", ":", ":", " ; c\n", "\x82\xa0\n"});
  }
  std::string Body() {
    std::string s;
    for (int i = 1 + Pick(6); i > 0; --i) s += Statement() + Separator();
    return s;
  }

  std::mt19937 random_;
  bool safe_ = false;
};

using AliasTable = std::vector<NumericAlias>;
const AliasTable kAliases = {{"ali", 3}, {"big", 4096}};

struct Ending {
  std::string error;  // UTF-8: title, message and composed text
  int exitStatus = -1;
  std::vector<int32_t> numbers;
  int32_t position = 0;
  std::vector<uint8_t> readMarks;

  bool operator==(const Ending&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ending& ending) {
  out << (ending.error.empty() ? "exit " + std::to_string(ending.exitStatus) : ending.error) << "\nposition "
      << ending.position << ", variables";
  for (size_t n = 0; n < ending.numbers.size(); ++n) {
    if (ending.numbers[n] != 0) out << " %" << n << "=" << ending.numbers[n];
  }
  return out;
}

// Opens the debug window before one statement and closes it before another.
class ToggledPlatform : public FakePlatform {
 public:
  Interpreter* in = nullptr;
  int openAt = 0, closeAt = 0;
  void StatementSlice() override {
    ++statements_;
    if (statements_ == openAt) in->script.debugWindowOpen = 1;
    if (statements_ == closeAt) in->script.debugWindowOpen = 0;
    FakePlatform::StatementSlice();
  }

 private:
  int statements_ = 0;
};

// Runs `text` from its define block or `*start` in an interpreter that may
// have run other scripts before (its cache kept).
Ending RunScript(Interpreter& in, FakePlatform& platform, const std::string& text, const AliasTable& aliases,
                 bool readAnew) {
  // Whole statements from the second run of a kept command, as the rounds are few.
  in.script.runsBeforeKeepingStatements = 2;
  in.vars = VariableState();
  in.vars.numericAliases = aliases;
  ScriptState& script = in.script;
  script.callDepth = 0;
  script.text = text;
  script.newlineIndex.clear();
  script.newlineIndexSize = SIZE_MAX;
  script.numberedText = 1;
  script.fileEndOffsets.fill(kMissingFileEnd);
  script.fileEndOffsets[0] = static_cast<int32_t>(text.size());
  script.position = 0;
  script.debugWindowOpen = readAnew ? 1 : 0;
  in.persist.readMarks.assign(text.size() / 8 + 1, 0);
  platform.sleepCalls = 0;
  platform.sleepLimit = 3000;
  Ending ending;
  try {
    CollectLabels(in);
    if (FindLabel(in, "define")) {
      RunMainLoop(in, 1);
    } else {
      JumpToLabel(in, "start");
      RunMainLoop(in, 0);
    }
  } catch (const FatalError& error) {
    ending.error = SjisToUtf8(error.title + "\n" + error.message + "\n" + error.composed);
  } catch (const ProgramExit& exit) {
    ending.exitStatus = exit.status;
  }
  script.debugWindowOpen = 0;
  ending.numbers.assign(in.vars.numbers.begin(), in.vars.numbers.begin() + 16);
  ending.position = script.position;
  ending.readMarks = in.persist.readMarks;
  return ending;
}

Ending ReadAnew(const std::string& text, const AliasTable& aliases = kAliases) {
  FakePlatform platform;
  WiredInterpreter in{platform};
  return RunScript(in, platform, text, aliases, true);
}

TEST(DecodeCacheGeneratedTest, EachScriptEndsAsReadingItAnew) {
  for (uint32_t seed = 1; seed <= kScripts; ++seed) {
    ScriptGenerator generator(seed);
    const std::string text = generator.Script();
    FakePlatform platform;
    WiredInterpreter in{platform};
    ASSERT_EQ(RunScript(in, platform, text, kAliases, false), ReadAnew(text)) << "seed " << seed << ":\n"
                                                                              << SjisToUtf8(text);
  }
}

// One interpreter runs the scripts one after another, as a cache that holds
// entries of other texts at the same positions; each script runs once as
// generated, once with an alias table of other values, and once with one
// byte changed.
TEST(DecodeCacheGeneratedTest, OneCacheForScriptsOneAfterAnother) {
  const AliasTable others[] = {{{"ali", 4100}, {"big", 7}}, {{"big", 2}, {"ali", -1}}};
  FakePlatform platform;
  WiredInterpreter in{platform};
  for (uint32_t seed = 1; seed <= kScripts; ++seed) {
    ScriptGenerator generator(seed);
    const std::string text = generator.Script();
    ASSERT_EQ(RunScript(in, platform, text, kAliases, false), ReadAnew(text)) << "seed " << seed << ":\n"
                                                                              << SjisToUtf8(text);
    const AliasTable& aliases = others[seed % 2];
    ASSERT_EQ(RunScript(in, platform, text, aliases, false), ReadAnew(text, aliases))
        << "seed " << seed << " with other aliases:\n"
        << SjisToUtf8(text);
    const std::string changed = generator.Changed(text);
    ASSERT_EQ(RunScript(in, platform, changed, kAliases, false), ReadAnew(changed))
        << "seed " << seed << " changed:\n"
        << SjisToUtf8(changed);
  }
}

// The debug window opened midway reads everything anew while it is open; the
// statements kept before it are used again once it is closed.
TEST(DecodeCacheGeneratedTest, TheDebugWindowOpenedAndClosedMidway) {
  for (uint32_t seed = 1; seed <= kScripts; ++seed) {
    ScriptGenerator generator(seed);
    const std::string text = generator.Script();
    ToggledPlatform platform;
    WiredInterpreter in{platform};
    platform.in = &in;
    platform.openAt = 5 + generator.Pick(60);
    platform.closeAt = platform.openAt + generator.Pick(40);
    ASSERT_EQ(RunScript(in, platform, text, kAliases, false), ReadAnew(text))
        << "seed " << seed << ", window open from statement " << platform.openAt << " to " << platform.closeAt
        << ":\n"
        << SjisToUtf8(text);
  }
}

}  // namespace
}  // namespace qandor::test
