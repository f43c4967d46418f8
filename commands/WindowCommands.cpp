// Script commands of the main window: caption, minimizewindow, mousecursor,
// movemousecursor, usewheel, useescspc.
#include <cstdio>

#include "archive/ResourceLookup.h"
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

void Caption(Interpreter& in, int) {
  std::string text;
  ReadStringArgument(in, text);
  in.shell.captionText = text;
  in.platform.SetTitle(SjisToUtf8(text));
}

// Leaves full screen for the desktop while minimised; `fullScreen` stays
// set, so restoring the window (WM_SIZE) goes back to full screen.
void MinimizeWindow(Interpreter& in, int) {
  if (in.shell.fullScreen) in.platform.SetFullScreen(false);
  in.platform.Minimize();
}

void MoveMouseCursor(Interpreter& in, int) {
  int32_t x = EvaluateExpression(in);
  ExpectComma(in);
  int32_t y = EvaluateExpression(in);
  in.platform.SetPointer(x, y);
}

void UseWheel(Interpreter& in, int) { in.shell.useWheel = 1; }
void UseEscSpc(Interpreter& in, int) { in.shell.useEscSpc = 1; }

// Gives the pointer the cursor file's image, read from a work copy when only an
// archive holds it. A file that is no readable cursor leaves the pointer as it
// was, as a failed cursor load does on the desktop.
void ApplyCursorImage(Interpreter& in, const std::string& name) {
  std::string path = ResolvePath(name);
  if (IsRegularFile(path)) {
    in.platform.SetCursorImage(path);
    return;
  }
  std::string copy = name;
  if (!ExtractToWorkFile(in, copy)) return;
  in.platform.SetCursorImage(copy);
  std::remove(copy.c_str());
}

bool CursorFileExists(Interpreter& in, const std::string& name) {
  if (IsRegularFile(ResolvePath(name))) return true;
  return in.archive.archiveMode && ArchiveHoldsFile(in, name);
}

// `mousecursor off` or `mousecursor "file.cur"` (any string argument; a bare
// word other than `off` must be a string alias).
void MouseCursor(Interpreter& in, int) {
  std::string file;
  char c = SkipBlanks(in);
  bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  if (word) {
    std::string name;
    ReadName(in, name);
    if (name == "off") {
      in.shell.customCursorFile.clear();
      in.platform.ClearCursorImage();
      return;
    }
    const std::string* alias = FindStringAlias(in, name);
    if (!alias) ReportError(in, "エラー", "mousecursorのパラメータは、offかファイル名です。");
    file = *alias;
  } else {
    ReadStringArgument(in, file);
  }
  if (!CursorFileExists(in, file)) ReportError(in, "エラー", "カーソルファイルが見つかりません。");
  in.shell.customCursorFile = file;
  ApplyCursorImage(in, file);
}

}  // namespace

void RegisterWindowCommands(CommandTable& table) {
  RegisterCommand(table, "caption", Caption);
  RegisterCommand(table, "minimizewindow", MinimizeWindow);
  RegisterCommand(table, "mousecursor", MouseCursor);
  RegisterCommand(table, "movemousecursor", MoveMouseCursor);
  RegisterCommand(table, "usewheel", UseWheel);
  RegisterCommand(table, "useescspc", UseEscSpc);
}

}  // namespace qandor
