/*
 * Reads command arguments straight from the script text: the first byte after the blanks picks the
 * form, and the script position moves past what was taken. The string and number readers call each
 * other and themselves, so that `$%2` or `%%3` can nest, and a counter in the script state bounds
 * that depth. While a recording is active, number terms also note the steps of their evaluation.
 * Code behind a failed check uses the pointer or value at once, so ReportError must not return.
 */
#include "script/Readers.h"

#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "script/DebugTrace.h"
#include "script/DecodeCache.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "script/LogNames.h"
#include "script/ScriptText.h"
#include "script/Variables.h"

namespace qandor {

namespace {

constexpr size_t kMaxNameBytes = 254;
constexpr size_t kMaxStringBytes = 254;
// Any 18 digits fit in an int64_t, so the sum in ReadDecimalLiteral cannot overflow before its
// range is tested.
constexpr int kMaxDigits = 18;

// Stays put on a zero byte, so the position does not run past the end of the text.
void Advance(Interpreter& in) {
  if (CurrentUByte(in.script) != 0) ++in.script.position;
}

// `"text"`: no escapes; a line end or the end of the script inside is an error.
void ReadStringLiteral(Interpreter& in, std::string& out) {
  ScriptState& script = in.script;
  ++script.position;  // opening quote
  out.clear();
  for (;;) {
    // Going byte by byte is enough for Shift-JIS text: a trail byte is 0x40 or higher and so never
    // equals a quote or a line end.
    uint8_t c = CurrentUByte(script);
    if (c == '"') break;
    if (c == '\n') ReportError(in, "構文エラー", "文字列中に改行が有ります。");
    if (c == 0) ReportError(in, "構文エラー", "文字列の途中でスクリプトが終わっています。");
    out += static_cast<char>(c);
    ++script.position;
    // Tested after the byte was added: 254 bytes pass, the 255th is reported.
    if (out.size() > kMaxStringBytes) {
      ReportError(in, "構文エラー", Format("文字列が長すぎます。:%s", out.c_str()));
    }
  }
  ++script.position;  // closing quote
}

// `("file")"a" "b"` and `[*label]"a" "b"`: the first text when the log holds
// the name, the second otherwise; both are read.
void ReadLogChoice(Interpreter& in, bool held, std::string& out) {
  // Both texts have to be read though one is dropped, or the script position would stop in front
  // of the second.
  std::string first, second;
  ReadStringArgument(in, first);
  ReadStringArgument(in, second);
  out = held ? first : second;
}

void ReadFileLogChoice(Interpreter& in, std::string& out) {
  ++in.script.position;  // '('
  std::string file;
  ReadStringArgument(in, file);
  // No SkipBlanks is needed here, as ReadStringArgument has already passed the blanks behind the
  // name.
  if (CurrentUByte(in.script) != ')') {
    ReportError(in, "エラー", "ファイル文字列指定は(\"ファイル名\")という形式です。");
  }
  ++in.script.position;
  ReadLogChoice(in, FileLogHolds(in, file), out);
}

void ReadLabelLogChoice(Interpreter& in, std::string& out) {
  ++in.script.position;  // '['
  std::string label;
  ReadLabelArgument(in, label);
  if (SkipBlanks(in) != ']') {
    ReportError(in, "エラー", "ラベル文字列指定は[*ラベル名]という形式です。");
  }
  ++in.script.position;
  ReadLogChoice(in, LabelLogHolds(in, label), out);
}

// The caller has consumed the sign, so `start` is the first digit and the digit limit does not
// count the sign.
int32_t ReadDecimalLiteral(Interpreter& in, int sign) {
  ScriptState& script = in.script;
  const int32_t start = script.position;
  int64_t value = 0;
  for (uint8_t c = CurrentUByte(script); c >= '0' && c <= '9'; c = CurrentUByte(script)) {
    ++script.position;
    if (script.position - start > kMaxDigits) {
      ReportError(
          in, "構文エラー",
          Format("数字が長すぎます。:%s",
                 script.text.substr(static_cast<size_t>(start), static_cast<size_t>(script.position - start))
                     .c_str()));
    }
    value = value * 10 + (c - '0');
  }
  // The sign goes in before the range test, so -2147483648 is accepted while 2147483648 is
  // reported.
  value *= sign;
  // Literals outside the signed 32-bit range would silently change their
  // meaning; they are reported instead.
  if (value < INT32_MIN || value > INT32_MAX) {
    const std::string digits =
        script.text.substr(static_cast<size_t>(start), static_cast<size_t>(script.position - start));
    ReportError(in, "構文エラー", Format("数字が大きすぎます。:%s%s", sign < 0 ? "-" : "", digits.c_str()));
  }
  SkipBlanks(in);
  return static_cast<int32_t>(value);
}

}  // namespace

std::string LowerSjis(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    // The trail byte may have the value of an upper-case letter; lowering it would turn the
    // character into another one.
    if (IsSjisLeadByte(out[i])) {
      ++i;
      continue;
    }
    out[i] = static_cast<char>(LowerAscii(static_cast<uint8_t>(out[i])));
  }
  return out;
}

// Counts one level for each ReadStringView or ReadNumberTerm in progress. Without the limit a long
// run of `%` in a script would recurse until the native stack is used up.
NestingGuard::NestingGuard(Interpreter& in) : in_(in) {
  if (++in_.script.readerNesting > kMaxReaderNesting) {
    ReportError(in_, "エラー", "式や変数の入れ子が深すぎます。");
  }
}
NestingGuard::~NestingGuard() { --in_.script.readerNesting; }

char CurrentByte(const Interpreter& in) { return static_cast<char>(CurrentUByte(in.script)); }

char SkipBlanks(Interpreter& in) {
  while (IsBlank(CurrentUByte(in.script))) ++in.script.position;
  return CurrentByte(in);
}

void SkipBlanksAndNewlines(Interpreter& in) {
  for (uint8_t c = CurrentUByte(in.script); IsBlank(c) || c == '\n'; c = CurrentUByte(in.script)) {
    ++in.script.position;
  }
}

void ExpectComma(Interpreter& in) {
  if (SkipBlanks(in) != ',') {
    ReportError(in, "構文エラー", "コンマが必要なところにコンマが有りません。");
  }
  ++in.script.position;
}

char ReadName(Interpreter& in, std::string& out) {
  ScriptState& script = in.script;
  SkipBlanks(in);
  out.clear();
  // While `out` is empty the byte has to pass IsNameStart, after that IsNameByte. If the first
  // byte fails, only blanks are consumed and `out` stays empty; the caller has to deal with that.
  for (uint8_t c = CurrentUByte(script); out.empty() ? IsNameStart(c) : IsNameByte(c);
       c = CurrentUByte(script)) {
    out += static_cast<char>(LowerAscii(c));
    ++script.position;
    if (out.size() > kMaxNameBytes) {
      ReportError(in, "命令エラー", Format("長すぎるトークンです:%s", out.c_str()));
    }
  }
  return SkipBlanks(in);
}

std::string CommaString(Interpreter& in) {
  ExpectComma(in);
  std::string text;
  ReadStringArgument(in, text);
  return text;
}

std::string_view CommaStringView(Interpreter& in, std::string& scratch) {
  ExpectComma(in);
  return ReadStringView(in, scratch);
}

char ReadStringArgument(Interpreter& in, std::string& out) {
  const std::string_view text = ReadStringView(in, out);
  // For literals and log choices the view already points into `out`, and the text is assigned onto
  // itself; for variables and aliases this is the copy.
  out.assign(text.data(), text.size());
  return CurrentByte(in);
}

std::string_view ReadStringView(Interpreter& in, std::string& scratch) {
  NestingGuard guard(in);
  std::string_view text;
  switch (SkipBlanks(in)) {
    case '"':
      ReadStringLiteral(in, scratch);
      // The view is taken only once the literal is complete, as a growing `scratch` may move its
      // buffer.
      text = scratch;
      break;
    case '$': {
      ++in.script.position;
      // The variable's number is itself a number term: `$%2` reads the string variable whose
      // number is held in numeric variable 2.
      int32_t n = ReadNumberTerm(in);
      SkipBlanks(in);
      const std::string& value = StringVariable(in, n);
      if (in.script.debugWindowOpen) TraceLine(in, StringVariableTrace(n, value));
      text = value;
      break;
    }
    case '(':
      ReadFileLogChoice(in, scratch);
      text = scratch;
      break;
    case '[':
      ReadLabelLogChoice(in, scratch);
      text = scratch;
      break;
    default: {
      std::string name;
      ReadName(in, name);
      const std::string* alias = FindStringAlias(in, name);
      if (!alias) {
        ReportError(in, "構文エラー", "文字列が来るべきところに文字列がありません。");
      }
      text = *alias;
      break;
    }
  }
  SkipBlanks(in);
  return text;
}

int32_t ReadNumberTerm(Interpreter& in) {
  NestingGuard guard(in);
  ScriptState& script = in.script;
  DecodeRecording* recording = ActiveRecording(in.script);
  // An op is added after its operands were read, so the ops come in postfix order: `%%3` gives
  // Literal 3, Variable, Variable. Each one also holds the script position reached at that moment.
  auto record = [recording, &script](DecodeOp::Kind kind, int32_t value) {
    if (recording) recording->ops.push_back({kind, value, 0, 0, script.position});
  };
  uint8_t c = static_cast<uint8_t>(SkipBlanks(in));
  if (c == '?') {
    ++script.position;
    int32_t number = 0;
    std::vector<int32_t> subscripts;
    ReadArrayReference(in, number, subscripts, 1);
    // The op carries the number of subscripts, not the array's number.
    record(DecodeOp::Kind::Array, static_cast<int32_t>(subscripts.size()));
    const int32_t value = ArrayElement(in, number, subscripts);
    if (script.debugWindowOpen) TraceLine(in, ArrayTrace(number, value));
    return value;
  }
  if (c == '%') {
    ++script.position;
    int32_t n = ReadNumberTerm(in);
    // Comes before the recording, so that the op's position lies behind the blanks.
    SkipBlanks(in);
    record(DecodeOp::Kind::Variable, 0);
    const int32_t value = NumericVariable(in, n);
    if (script.debugWindowOpen) TraceLine(in, NumericVariableTrace(n, value));
    return value;
  }
  if (c == '-' || c == '+' || (c >= '0' && c <= '9')) {
    if (c == '-' || c == '+') ++script.position;
    const int32_t value = ReadDecimalLiteral(in, c == '-' ? -1 : 1);
    record(DecodeOp::Kind::Literal, value);
    return value;
  }
  std::string name;
  ReadName(in, name);
  const int32_t* value = FindNumericAlias(in, name);
  if (!value) ReportError(in, "構文エラー", "数字がくるべきところに数字がありません。");
  if (recording) {
    // The index is taken before the push, so it names the entry added next: 0 for the first alias
    // of a recording.
    record(DecodeOp::Kind::Alias, static_cast<int32_t>(recording->aliases.size()));
    recording->aliases.push_back({NumericAliasIndex(in, value), name, *value});
  }
  if (script.debugWindowOpen) TraceLine(in, NumericAliasTrace(name, *value));
  return *value;
}

void ReadLabelArgument(Interpreter& in, std::string& out) {
  uint8_t c = static_cast<uint8_t>(SkipBlanks(in));
  if (c == '$' || c == '"') {
    std::string text;
    ReadStringArgument(in, text);
    if (text.empty() || text[0] != '*') {
      ReportError(in, "実行時エラー",
                  "ラベル名を指定すべきところで文字列が代わりに指定されましたが、"
                  "文字列の先頭が*ではありません。");
    }
    // The case is kept here; the label look-up lowers the name itself, so `"*Start"` still finds
    // the label line `*start`.
    out = text.substr(1);
    return;
  }
  if (c == '*') {
    ++in.script.position;
    ReadName(in, out);
    return;
  }
  ReportError(in, "構文エラー", "ラベル名が来るべきところにラベル名が来ませんでした。");
}

// `text` points at the first digit, behind any `#`. Each digit moves the value up by four bits:
// `75` gives 7 * 16 + 5 = 117. A terminating zero is no digit, so a short text is reported before
// anything behind it is read.
int32_t ReadColour(Interpreter& in, const char* text) {
  int32_t value = 0;
  for (int i = 0; i < 6; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else {
      ReportError(in, "構文エラー",
                  "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。");
    }
    value = value * 16 + digit;
  }
  return value;
}

// Gives the variable's number, not its content: `%5` yields 5, and `%%5` yields the value held in
// variable 5.
int32_t ReadNumericVariableNumber(Interpreter& in, const char* wrongByteMessage, const char* title) {
  if (SkipBlanks(in) != '%') ReportError(in, title, wrongByteMessage);
  Advance(in);
  return ReadNumberTerm(in);
}

// The string variable itself is not read: `$5` yields 5, and `$%5` yields the value of numeric
// variable 5.
int32_t ReadStringVariableNumber(Interpreter& in, const char* wrongByteMessage, const char* title) {
  if (SkipBlanks(in) != '$') ReportError(in, title, wrongByteMessage);
  Advance(in);
  return ReadNumberTerm(in);
}

}  // namespace qandor
