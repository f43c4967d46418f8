#include "app/MainLoop.h"

#include "commands/TextOutput.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "game/TitleReset.h"
#include "persist/SavePoint.h"
#include "platform/ShutdownSignals.h"
#include "script/ErrorReport.h"
#include "script/KeptStatements.h"
#include "script/Labels.h"
#include "script/Readers.h"
#include "script/ScriptText.h"
#include "script/Statement.h"

namespace qandor {
namespace {

// The work before every statement, in this order: the define reset, a
// shutdown signal, the menu's reset, the platform's slice (events, clock,
// yield), the traps, the separators up to the statement, the save point and
// the statement's read mark. Returns false when the loop is to return.
bool BeginStatement(Interpreter& in, int definePass) {
  if (in.shell.defineResetFlag) return false;
  if (ShutdownSignalWaiting()) EndOnShutdownSignal(in);
  if (in.shell.resetRequested) {
    ResetToStart(in);
    in.shell.resetRequested = 0;
  }
  ApproachStatement(in);
  if (!definePass && in.text.window.column == 0 && in.text.window.row == 0 && in.persist.saveOn) {
    TakeSavePoint(in);
  }
  MarkStatementRead(in);
  return true;
}

void RunTextLine(Interpreter& in, int definePass) {
  if (definePass) {
    ReportError(in, "定義ブロックエラー", "*defineブロックには、表示文はおけません。");
  }
  ShowText(in, BuildTextSegment(in));
  if (in.shell.restartRequested) ResetToStart(in);
}

// Runs one command; returns true when the loop is to return to its caller.
// While the system menu's return to the title is pending, the dispatcher
// runs no command: the game goes back to `*start` instead.
bool RunCommandStep(Interpreter& in, int definePass) {
  if (in.shell.restartRequested) ResetToStart(in);
  else RunCommandStatement(in, definePass);
  if (in.script.debugWindowOpen && in.script.debugStepChecked) {
    ShowMessageBoxPaused(in, "ステップ実行中", "ステップ実行", MessageBoxKind::Ok, MessageBoxIcon::None);
  }
  return (definePass && in.script.gameReached) || in.shell.quitRequested;
}

}  // namespace

void RunMainLoop(Interpreter& in, int definePass) {
  ScriptState& script = in.script;
  if (definePass) {
    JumpToLabel(in, "define");
    script.traps.label.clear();
    script.gameReached = 0;
  }
  SkipBlanks(in);
  while (BeginStatement(in, definePass)) {
    uint8_t c = CurrentUByte(script);
    if (c == 0) {
      ReportError(in, "スクリプトエラー", "ファイルの終端に達しました。");
    } else if (c == '*') {
      PassLabelLine(in);
    } else if (IsNameStart(c)) {
      if (RunCommandStep(in, definePass)) return;
    } else {
      RunTextLine(in, definePass);
    }
  }
}

}  // namespace qandor
