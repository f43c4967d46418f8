// The selection commands: select, selgosub, selnum, the custom selection
// (csel, cselgoto, getcselnum) and the look of selections.
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "game/TitleReset.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "input/Selection.h"
#include "persist/SavePoint.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Labels.h"
#include "script/Readers.h"
#include "script/Variables.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

// Skips blanks and line ends only when a comma follows them: the list may go
// on on the next line, but a list that ends leaves the line end in place.
bool ListContinues(Interpreter& in) {
  const int32_t before = in.script.position;
  SkipBlanksAndNewlines(in);
  if (CurrentByte(in) == ',') return true;
  in.script.position = before;
  SkipBlanks(in);
  return false;
}

// Reads "line, label, line, label, ..." (or lines alone when `labels` is
// null). Empty lines are left out together with their labels.
void ReadLineList(Interpreter& in, std::vector<std::string>& lines, std::vector<std::string>* labels,
                  size_t capacity, const char* tooMany) {
  bool first = true;
  do {
    if (!first) ExpectComma(in);
    first = false;
    SkipBlanksAndNewlines(in);
    std::string line, label;
    ReadStringArgument(in, line);
    if (labels) {
      ExpectComma(in);
      ReadLabelArgument(in, label);
    }
    if (line.empty()) continue;
    if (lines.size() >= capacity) ReportError(in, "エラー", tooMany);
    lines.push_back(line);
    if (labels) labels->push_back(label);
  } while (ListContinues(in));
}

constexpr const char* kTooManyLines = "選択肢が多すぎます（最大50個です）。";

int RunScriptSelection(Interpreter& in, const std::vector<std::string>& lines) {
  // With every line switched off by an empty string nothing could ever be
  // chosen: the game would wait for good.
  if (lines.empty()) ReportError(in, "エラー", "選択肢がひとつもありません（すべて空文字列です）。");
  const TextWindow& w = in.text.window;
  return RunSelection(in, lines, w.column, w.row, ScriptSelectionStyle(in));
}

// After a selection: true when a request flag ended it (nothing more to do).
bool EndedByRequest(Interpreter& in) {
  if (in.text.waitInterrupted) return true;
  if (in.shell.restartRequested) {
    ResetToStart(in);
    return true;
  }
  if (in.text.loadDone) {
    in.text.loadDone = 0;
    return true;
  }
  return false;
}

void SelectAndJump(Interpreter& in, bool gosub) {
  std::vector<std::string> lines, labels;
  ReadLineList(in, lines, &labels, kMaxSelectionLines, kTooManyLines);
  const int chosen = RunScriptSelection(in, lines);
  if (EndedByRequest(in) || chosen < 0 || static_cast<size_t>(chosen) >= labels.size()) return;
  ClearTextWindow(in);
  CommitPage(in);
  if (gosub) PushReturnPosition(in, in.script.position, "gosub文のせいでスタックが溢れました。");
  JumpToLabel(in, labels[static_cast<size_t>(chosen)]);
}

void Select(Interpreter& in, int) { SelectAndJump(in, false); }
void SelGosub(Interpreter& in, int) { SelectAndJump(in, true); }

void SelNum(Interpreter& in, int) {
  const int32_t variable = ReadNumericVariableNumber(in, "selnumの第一引数は数値変数です。");
  ExpectComma(in);
  std::vector<std::string> lines;
  ReadLineList(in, lines, nullptr, kMaxSelectionLines, kTooManyLines);
  const int chosen = RunScriptSelection(in, lines);
  if (in.text.waitInterrupted) return;
  ClearTextWindow(in);
  CommitPage(in);
  if (EndedByRequest(in)) return;
  SetNumericVariableLimited(in, variable, chosen);
}

void Csel(Interpreter& in, int) {
  // The custom selection's routine runs with save points off: a save made
  // there holds the state from before this command.
  FreezeSavePoint(in);
  SelectionSettings& s = in.text.selection;
  s.customLines.clear();
  s.customLabels.clear();
  s.cselCount = 0;
  ReadLineList(in, s.customLines, &s.customLabels, kMaxCustomLines,
               "cselの選択肢が多すぎます（最大20個です）。");
  s.cselCount = static_cast<int>(s.customLines.size());
  in.persist.saveOn = 0;
  in.text.skipMode = 0;
  in.text.autoMode = 0;
  in.graphics.screen.textWindow.windowShown = 1;
  ComposeScreen(in);
  RunEffect(in, kEffectInstant, 0, "");
  JumpToLabel(in, "customsel");
}

void CselGoto(Interpreter& in, int) {
  const int32_t n = EvaluateExpression(in);
  const SelectionSettings& s = in.text.selection;
  if (n < 0 || n >= s.cselCount || static_cast<size_t>(n) >= s.customLabels.size()) {
    ReportError(in, "エラー", Format("cselgotoの番号%dに当たる選択肢がありません。", n).c_str());
  }
  const std::string label = s.customLabels[static_cast<size_t>(n)];
  ClearTextWindow(in);
  CommitPage(in);
  JumpToLabel(in, label);
}

void GetCselNum(Interpreter& in, int) {
  const int32_t variable = ReadNumericVariableNumber(in, "getcselnumの第一引数は数字変数です。");
  SetNumericVariableLimited(in, variable, in.text.selection.cselCount);
}

int32_t ReadSelectColour(Interpreter& in) {
  if (SkipBlanks(in) != '#') ReportError(in, "エラー", "selectcolorのパラメータが違います。");
  const int32_t colour = ReadColour(in, in.script.text.c_str() + in.script.position + 1);
  in.script.position += 7;
  SkipBlanks(in);
  return colour;
}

void SelectColor(Interpreter& in, int) {
  const int32_t on = ReadSelectColour(in);
  ExpectComma(in);
  const int32_t off = ReadSelectColour(in);
  in.text.selection.selectColourOn = on;
  in.text.selection.selectColourOff = off;
}

void SelectVoice(Interpreter& in, int) {
  std::array<std::string, 3>& voice = in.text.selection.selectVoice;
  ReadStringArgument(in, voice[0]);
  voice[1] = CommaString(in);
  voice[2] = CommaString(in);
}

void ModeRuneta(Interpreter& in, int) { in.text.selection.noInitialHover = 1; }

}  // namespace

void RegisterSelectionCommands(CommandTable& table) {
  RegisterCommand(table, "select", Select);
  RegisterCommand(table, "selgosub", SelGosub);
  RegisterCommand(table, "selnum", SelNum);
  RegisterCommand(table, "csel", Csel);
  RegisterCommand(table, "cselgoto", CselGoto);
  RegisterCommand(table, "getcselnum", GetCselNum);
  RegisterCommand(table, "selectcolor", SelectColor);
  RegisterCommand(table, "selectvoice", SelectVoice);
  RegisterCommand(table, "mode_runeta", ModeRuneta);
}

}  // namespace qandor
