// System and file commands: version, clock, files, INI values, message boxes,
// and starting documents and programs.
#include <ctime>
#include <string>
#include <vector>

#include "archive/ResourceLookup.h"
#include "commands/CommandFamilies.h"
#include "commands/IniFile.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "events/MessagePump.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/ReplyFifo.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Labels.h"
#include "script/Readers.h"
#include "script/Variables.h"
#include "sound/Sound.h"

namespace qandor {
namespace {

constexpr int32_t kVersionTimes100 = 224;
// The answers a program started by `winexec` sends the main window.
constexpr uint32_t kWinexecContinue = WM_USER + 10;
constexpr uint32_t kWinexecEnd = WM_USER + 20;
constexpr const char* kReplyFifoVariable = "QANDOR_REPLY_FIFO";

// A variable argument whose number is an expression: '%' (or '$') and then a
// numeric argument, as the system commands read them.
int32_t ExpressionTarget(Interpreter& in, char kind, const char* message, const char* title = "構文エラー") {
  if (SkipBlanks(in) != kind) ReportError(in, title, message);
  ++in.script.position;
  return EvaluateExpression(in);
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// ---- version and clock --------------------------------------------------------

void GetVersion(Interpreter& in, int) {
  const int32_t n = ExpressionTarget(in, '%', "getversionの第一引数は数字変数です。");
  SetNumericVariableLimited(in, n, kVersionTimes100);
}

// Reads the three numeric targets of `date` and `time` and stores the three
// values (not limited).
void StoreThree(Interpreter& in, const char* name, int32_t a, int32_t b, int32_t c) {
  const std::string first = Format("%sの第一引数は数字変数です。", name);
  const std::string second = Format("%sの第ニ引数は数字変数です。", name);
  const std::string third = Format("%sの第三引数は数字変数です。", name);
  const int32_t na = ExpressionTarget(in, '%', first.c_str());
  ExpectComma(in);
  const int32_t nb = ExpressionTarget(in, '%', second.c_str());
  ExpectComma(in);
  const int32_t nc = ExpressionTarget(in, '%', third.c_str());
  SetNumericVariable(in, na, a);
  SetNumericVariable(in, nb, b);
  SetNumericVariable(in, nc, c);
}

void Date(Interpreter& in, int) {
  const std::tm now = LocalNow();
  StoreThree(in, "date", now.tm_year % 100, now.tm_mon + 1, now.tm_mday);
}

void Time(Interpreter& in, int) {
  const std::tm now = LocalNow();
  StoreThree(in, "time", now.tm_hour, now.tm_min, now.tm_sec);
}

// ---- files and labels ---------------------------------------------------------

void FileExist(Interpreter& in, int) {
  const int32_t n = ReadNumericVariableNumber(in, "fileexistの第一引数は数字変数です。", "エラー");
  const std::string name = CommaString(in);
  bool exists = IsRegularFile(ResolvePath(name));
  if (!exists && in.archive.archiveMode) exists = ArchiveHoldsFile(in, name);
  SetNumericVariable(in, n, exists ? 1 : 0);  // not limited
}

void LabelExist(Interpreter& in, int) {
  const int32_t n = ReadNumericVariableNumber(in, "labelexistの第一引数は数字変数です。", "エラー");
  ExpectComma(in);
  std::string label;
  ReadLabelArgument(in, label);
  for (size_t i = 0; i < label.size(); ++i) {
    if (IsSjisLeadByte(label[i])) {
      ++i;
    } else if (label[i] >= 'A' && label[i] <= 'Z') {
      label[i] = static_cast<char>(label[i] + ('a' - 'A'));
    }
  }
  SetNumericVariable(in, n, FindLabel(in, label) ? 1 : 0);  // not limited
}

// An existing file is emptied; a file that cannot be made (a missing folder)
// is left alone, as the command has no way to report it.
void FileCreate(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  WriteFileAtomically(ResolvePath(name), "");
}

void FileRemove(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  const std::string path = ResolvePath(name);
  if (IsRegularFile(path)) std::remove(path.c_str());
}

// ---- INI files and the registry -----------------------------------------------

void GetIni(Interpreter& in, int) {
  const int32_t n = ExpressionTarget(in, '$', "getiniの第一引数は文字変数です。");
  const std::string file = CommaString(in);
  const std::string section = CommaString(in);
  const std::string key = CommaString(in);
  const std::string path = ResolvePath(file);
  std::string content;
  if (!IsRegularFile(path) || !ReadWholeFile(path, content)) content.clear();
  SetStringVariable(in, n, ReadIniValue(content, section, key));
}

// There is no registry: every key is one that cannot be opened.
void GetReg(Interpreter& in, int) {
  const int32_t n = ExpressionTarget(in, '$', "getregの第一引数は文字変数です。");
  CommaString(in);  // key path
  CommaString(in);  // value name
  SetStringVariable(in, n, "");
}

// ---- message boxes --------------------------------------------------------------

void MesBox(Interpreter& in, int) {
  std::string text;
  ReadStringArgument(in, text);
  const std::string caption = CommaString(in);
  ShowMessageBoxPaused(in, text, caption, MessageBoxKind::Ok, MessageBoxIcon::None);
}

void TestFunc(Interpreter& in, int) {
  ShowMessageBoxPaused(in, in.sound.cdDrive, "testfunc:", MessageBoxKind::Ok, MessageBoxIcon::None);
}

// ---- documents and programs -----------------------------------------------------

// A word naming a file must not be taken for an option of the program.
std::string AsPathArgument(const std::string& path) {
  return (!path.empty() && path[0] == '-') ? "./" + path : path;
}

// `shell`: an address ("scheme:...") is passed as it is; a document of the
// game folder is named by its resolved path, so '\' and letter case work.
std::string DocumentArgument(const std::string& sjisText) {
  const std::string resolved = ResolvePath(sjisText);
  const size_t colon = sjisText.find(':');
  const bool looksLikeAddress = colon != std::string::npos && colon > 1;
  if (!looksLikeAddress && PathExists(resolved)) return AsPathArgument(resolved);
  return SjisToUtf8(sjisText);
}

void Shell(Interpreter& in, int) {
  std::string text;
  ReadStringArgument(in, text);
  // The desktop's opener; a missing opener or document is silent.
  in.platform.LaunchProgram({"xdg-open", DocumentArgument(text)}, {});
}

// The program of a command line: a file of the game folder when one of that
// name exists (like the program folder first in the Windows search order),
// otherwise a name looked up in PATH.
std::vector<std::string> ProgramArguments(const std::string& sjisCommandLine) {
  std::vector<std::string> words = SplitCommandLine(sjisCommandLine);
  for (std::string& word : words) word = SjisToUtf8(word);
  if (words.empty()) return words;
  const std::string resolved = ResolvePath(Utf8ToSjis(words[0]));
  if (IsRegularFile(resolved)) {
    words[0] = resolved.find('/') == std::string::npos ? "./" + resolved : resolved;
  }
  return words;
}

// Handles messages until a started program answers: WM_USER+10 lets the
// script go on, WM_USER+20 ends the program. The answers arrive as words in
// the reply FIFO and are posted to the main window like any other message.
void WaitForProgramAnswer(Interpreter& in, ReplyFifo& fifo) {
  for (;;) {
    if (PumpOneMessage(in)) {
      if (in.shell.lastMessage == kWinexecContinue) return;
      if (in.shell.lastMessage == kWinexecEnd) throw ProgramExit{0};
      if (in.shell.quitRequested) return;
      continue;
    }
    if (in.shell.quitRequested) return;
    // No message waiting: sleep up to 10 ms, waking early on an answer.
    for (const std::string& word : fifo.ReadWords(10)) {
      if (word == "continue") in.platform.PostMessage(Message{kWinexecContinue, 0, 0});
      if (word == "end") in.platform.PostMessage(Message{kWinexecEnd, 0, 0});
    }
  }
}

void WinExec(Interpreter& in, int) {
  std::string commandLine;
  ReadStringArgument(in, commandLine);
  ExpectComma(in);
  const int32_t wait = EvaluateExpression(in);
  StopAllSound(in);
  const std::vector<std::string> argv = ProgramArguments(commandLine);
  if (wait == 0) {
    in.platform.LaunchProgram(argv, {});
    return;
  }
  ReplyFifo fifo(in.shell.workFolder);
  // A program that cannot be given a way to answer is still started, but not
  // waited for; neither is one that cannot be started: either would leave the
  // script waiting for ever.
  if (!fifo.IsOpen()) {
    in.platform.LaunchProgram(argv, {});
    return;
  }
  if (!in.platform.LaunchProgram(argv, {std::string(kReplyFifoVariable) + "=" + fifo.Path()})) {
    return;
  }
  WaitForProgramAnswer(in, fifo);
}

}  // namespace

void RegisterSystemCommands(CommandTable& table) {
  RegisterCommand(table, "getversion", GetVersion);
  RegisterCommand(table, "date", Date);
  RegisterCommand(table, "time", Time);
  RegisterCommand(table, "fileexist", FileExist);
  RegisterCommand(table, "labelexist", LabelExist);
  RegisterCommand(table, "filecreate", FileCreate);
  RegisterCommand(table, "fileremove", FileRemove);
  RegisterCommand(table, "getini", GetIni);
  RegisterCommand(table, "getreg", GetReg);
  RegisterCommand(table, "mesbox", MesBox);
  RegisterCommand(table, "testfunc", TestFunc);
  RegisterCommand(table, "shell", Shell);
  RegisterCommand(table, "winexec", WinExec);
}

}  // namespace qandor
