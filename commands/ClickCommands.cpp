// The commands of click waits, skip and auto mode and the click cursors.
#include <algorithm>
#include <string>

#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "graphics/ImageTag.h"
#include "input/ClickWait.h"
#include "persist/StateFiles.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"
#include "shell/MenuCommands.h"

namespace qandor {
namespace {

void Click(Interpreter& in, int) { WaitForClickAlone(in); }

void KidokuMode(Interpreter& in, int) { in.text.kidokuMode = EvaluateExpression(in) != 0; }

// The read marks: one bit per script byte, filled from "kidoku.dat".
void KidokuSkip(Interpreter& in, int) {
  // The marks live in the interpreter's persistent state, and this reference fills them in place.
  // A script of 8000 bytes gets 1000 mark bytes.
  std::vector<uint8_t>& marks = in.persist.readMarks;
  // Everything is cleared before the file is opened, so when it can't be read the command returns
  // quietly with no byte marked as read.
  marks.assign(in.script.text.size() / 8, 0);
  std::string bytes;
  // The read is limited to the size of the marks because the copy below does no bounds check of
  // its own. A shorter file fills only the front and leaves the rest at zero.
  if (!ReadRegularFilePrefix(StateFileForReading(in, "kidoku.dat"), bytes, marks.size())) return;
  std::copy(bytes.begin(), bytes.end(), marks.begin());
}

// This only permits auto mode; the running state is the separate autoMode flag that isskip reports
// and skipoff clears.
void AutoMode(Interpreter& in, int) { in.text.click.autoModeAllowed = 1; }
void AutoModeTime(Interpreter& in, int) { in.text.click.autoModeTime = EvaluateExpression(in); }

void AutoClick(Interpreter& in, int) {
  const int32_t time = EvaluateExpression(in);
  in.text.autoClickOn = 1;
  in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(kMenuClickDefault), 0});
  in.text.click.autoClickTime = time;
  // A time of 0 takes back the flag set above, although the time is still stored and the menu
  // message is still posted.
  if (time == 0) in.text.autoClickOn = 0;
}

void ClickStr(Interpreter& in, int) {
  ReadStringArgument(in, in.text.window.clickStr);
  in.text.window.clickStrLines = CommaExpression(in);
}

void ClickVoice(Interpreter& in, int) {
  ReadStringArgument(in, in.text.click.clickVoice[0]);
  ExpectComma(in);
  ReadStringArgument(in, in.text.click.clickVoice[1]);
}

void SetCursorOf(Interpreter& in, int relative) {
  const int32_t n = EvaluateExpression(in);
  // ReportError does not return, so past this check n is a valid index into the cursors.
  if (n != 0 && n != 1) ReportError(in, "エラー", "カーソルは０（通常）と１（クリック消去用）です。");
  ClickCursor& cursor = in.text.click.cursors[n];
  ExpectComma(in);
  std::string file;
  ReadStringArgument(in, file);
  // The arguments are collected in locals and the cursor is changed only once all have been read,
  // so an error in a later argument leaves the previous cursor whole.
  const int32_t x = CommaExpression(in);
  const int32_t y = CommaExpression(in);
  cursor.cursorRelative = relative;
  cursor.cursorFile = file;
  LoadImageTag(in, cursor.cursorImage, file);
  cursor.cursorOffsetX = x;
  cursor.cursorOffsetY = y;
}

void SetCursor(Interpreter& in, int) { SetCursorOf(in, 1); }
void AbsSetCursor(Interpreter& in, int) { SetCursorOf(in, 0); }

void SkipOff(Interpreter& in, int) {
  in.text.skipMode = 0;
  in.text.autoMode = 0;
}

void IsSkip(Interpreter& in, int) {
  const int32_t v = ReadNumericVariableNumber(in, "isskipの引数は数字変数です。");
  // Auto mode takes precedence: with both modes on the script receives 2, with skip alone 1,
  // otherwise 0.
  SetNumericVariableLimited(in, v, in.text.autoMode ? 2 : in.text.skipMode ? 1 : 0);
}

void CtrlAlt(Interpreter& in, int) { in.script.ctrlAlt = 1; }

}  // namespace

void RegisterClickCommands(CommandTable& table) {
  RegisterCommand(table, "click", Click);
  RegisterCommand(table, "kidokumode", KidokuMode);
  RegisterCommand(table, "kidokuskip", KidokuSkip);
  RegisterCommand(table, "automode", AutoMode);
  // A second name for the same handler, so a change to AutoMode affects both commands.
  RegisterCommand(table, "mode_ext", AutoMode);
  RegisterCommand(table, "automode_time", AutoModeTime);
  RegisterCommand(table, "autoclick", AutoClick);
  RegisterCommand(table, "clickstr", ClickStr);
  RegisterCommand(table, "clickvoice", ClickVoice);
  RegisterCommand(table, "setcursor", SetCursor);
  RegisterCommand(table, "abssetcursor", AbsSetCursor);
  RegisterCommand(table, "skipoff", SkipOff);
  RegisterCommand(table, "isskip", IsSkip);
  RegisterCommand(table, "ctrlalt", CtrlAlt);
}

}  // namespace qandor
