// The commands of the right click and the system menu: what the right click
// opens, the menu's items, look and sounds, and `systemcall`.
#include <optional>
#include <string_view>

#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "game/TitleReset.h"
#include "input/SystemMenu.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "shell/MenuCommands.h"

namespace qandor {
namespace {

// Pairs a script word with its action code. The two tables differ on purpose of use: `lookback2`
// is accepted only as a menu item, the load and save dialogs only by `systemcall`.
struct ActionName {
  std::string_view name;
  int action;
};

// The item actions `rmenu` accepts.
constexpr ActionName kMenuActions[] = {
    {"lookback", kActionLookback},   {"windowerase", kActionWindowErase},
    {"load", kActionLoad},           {"save", kActionSave},
    {"reset", kActionReset},         {"skip", kActionSkip},
    {"lookback2", kActionClearPage}, {"resetdlg", kActionResetDialog},
};

// What `systemcall` can call besides the menu actions.
constexpr ActionName kSystemCalls[] = {
    {"rmenu", kOpenRightClickMenu},
    {"lookback", kActionLookback},
    {"windowerase", kActionWindowErase},
    {"reset", kActionReset},
    {"resetdlg", kActionResetDialog},
    {"skip", kActionSkip},
    {"load", kActionLoad},
    {"save", kActionSave},
    {"loaddlg", kActionLoadDialog},
    {"savedlg", kActionSaveDialog},
};

// Exact, case-sensitive search from the front. An unknown word gives nullopt, which both callers
// report as an error before they use the value.
template <size_t N>
std::optional<int> Lookup(const ActionName (&table)[N], std::string_view name) {
  for (const ActionName& a : table)
    if (a.name == name) return a.action;
  return std::nullopt;
}

// True at the end of the text, a newline, a ':' between statements or a ';' comment. Only blanks
// are skipped; the ending character itself stays for the reader that follows.
bool AtLineEnd(Interpreter& in) {
  const char c = SkipBlanks(in);
  return c == 0 || c == '\n' || c == ':' || c == ';';
}

void RMenu(Interpreter& in, int) {
  SystemMenuState& menu = in.persist.systemMenu;
  // Items are collected here and moved into the menu at the end, so the previous menu stays in
  // place until the whole list has been accepted. Without arguments the list is empty, and the
  // right click is still set to open the menu.
  std::vector<MenuItem> items;
  if (!AtLineEnd(in)) {
    for (;;) {
      MenuItem item;
      ReadStringArgument(in, item.label);
      ExpectComma(in);
      std::string name;
      ReadName(in, name);
      const std::optional<int> action = Lookup(kMenuActions, name);
      if (!action) ReportError(in, "エラー", "rmenu命令へのパラメータが間違っています。");
      item.action = *action;
      // Checked before the item is added, so a list of exactly kMaxMenuItems passes and one more
      // is refused.
      if (items.size() >= kMaxMenuItems) {
        ReportError(in, "エラー",
                    Format("rmenu命令の項目が多すぎます（最大%d項目）。", static_cast<int>(kMaxMenuItems)));
      }
      items.push_back(std::move(item));
      if (SkipBlanks(in) != ',') break;
      ExpectComma(in);
    }
  }
  menu.items = std::move(items);
  menu.rightClickMode = kRightClickMenu;
}

void ROff(Interpreter& in, int) { in.persist.systemMenu.rightClickMode = kRightClickOff; }
void RLookback(Interpreter& in, int) { in.persist.systemMenu.rightClickMode = kRightClickLookback; }

// Stores the label and switches the mode together, as the routine mode has no other source for the
// label to call. The other right-click commands change the mode and leave this label in place.
void RGosub(Interpreter& in, int) {
  ReadLabelArgument(in, in.persist.systemMenu.rgosubLabel);
  in.persist.systemMenu.rightClickMode = kRightClickRoutine;
}

// Separate from rightClickMode: switching the right click off and on again here keeps the choice
// made by `rmenu`, `rlookback` or `rgosub`.
void RMode(Interpreter& in, int) { in.persist.rightClickEnabled = EvaluateExpression(in); }

int32_t MenuColour(Interpreter& in) {
  if (SkipBlanks(in) != '#') ReportError(in, "エラー", "menuselectcolorのパラメータが違います。");
  // The colour is read from the character after the '#', without moving the script position. The 7
  // added next steps over the '#' and six digits, as in "#75fe1b".
  const int32_t colour = ReadColour(in, in.script.text.c_str() + in.script.position + 1);
  in.script.position += 7;
  SkipBlanks(in);
  return colour;
}

void MenuSelectColor(Interpreter& in, int) {
  std::array<int32_t, 3>& colours = in.persist.systemMenu.menuColours;
  // All three colours are required, separated by commas. Each is stored as soon as it is read.
  for (size_t i = 0; i < colours.size(); ++i) {
    if (i > 0) ExpectComma(in);
    colours[i] = MenuColour(in);
  }
}

// Expects exactly seven strings, one for each slot of the array, in the array's order.
void MenuSelectVoice(Interpreter& in, int) {
  std::array<std::string, 7>& voices = in.persist.systemMenu.menuVoices;
  for (size_t i = 0; i < voices.size(); ++i) {
    if (i > 0) ExpectComma(in);
    ReadStringArgument(in, voices[i]);
  }
}

void MenuSetWindow(Interpreter& in, int) {
  SystemMenuState& m = in.persist.systemMenu;
  const int32_t width = EvaluateExpression(in);
  const int32_t height = CommaExpression(in);
  // Held in 64 bits so the additions below are done in 64 bits too and can be clamped; two large
  // 32-bit values would otherwise overflow.
  const int64_t spaceX = CommaExpression(in);
  const int64_t spaceY = CommaExpression(in);
  m.menuBold = CommaExpression(in);
  m.menuShadow = CommaExpression(in);
  ExpectComma(in);
  if (SkipBlanks(in) != '#') {
    ReportError(in, "構文エラー",
                "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。");
  }
  m.menuWindowColour = ReadColour(in, in.script.text.c_str() + in.script.position + 1);
  in.script.position += 7;
  SkipBlanks(in);
  // Size and pitch are stored only after the colour has been read, while bold and shadow are
  // stored as they come. The pitch is size plus spacing: height 24 with spacing 6 gives 30.
  m.menuFontWidth = width;
  m.menuFontHeight = height;
  m.menuPitchX = static_cast<int32_t>(std::clamp<int64_t>(width + spaceX, INT32_MIN, INT32_MAX));
  m.menuPitchY = static_cast<int32_t>(std::clamp<int64_t>(height + spaceY, INT32_MIN, INT32_MAX));
}

void SystemCall(Interpreter& in, int) {
  std::string name;
  ReadName(in, name);
  // Handled apart from the table because it opens nothing: it posts a menu command, which takes
  // effect when the message queue is next processed.
  if (name == "automode") {
    in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(kMenuAuto), 0});
    return;
  }
  const std::optional<int> code = Lookup(kSystemCalls, name);
  if (!code) ReportError(in, "エラー", "systemcall命令へのパラメータが間違っています。");
  // Only the save dialog accepts a further argument, and it is optional. Without it the text
  // stored by an earlier call remains in use.
  if (*code == kActionSaveDialog && SkipBlanks(in) == ',') {
    ExpectComma(in);
    ReadStringArgument(in, in.persist.systemMenu.saveDialogText);
  }
  // Drops button releases still waiting in the queue, so that a click made before the call is not
  // taken for a choice in the menu about to open.
  in.platform.RemoveMessages(WM_LBUTTONUP);
  // Not called from a wait: a right-click routine returns to the next statement.
  in.text.click.lastWaitKind = -1;
  OpenSystemMenu(in, *code);
  // The menu only leaves a request to restart; the return to the start is carried out here, once
  // OpenSystemMenu has come back.
  if (in.shell.restartRequested) ResetToStart(in);
  in.text.loadDone = 0;
}

// The return to the title of the menu, as a command.
void Reset(Interpreter& in, int) { ResetToStart(in); }

}  // namespace

// The words are the script's interface. `reset` is registered here as a command of its own,
// besides being an argument of `rmenu` and `systemcall`.
void RegisterSystemMenuCommands(CommandTable& table) {
  RegisterCommand(table, "rmenu", RMenu);
  RegisterCommand(table, "roff", ROff);
  RegisterCommand(table, "rlookback", RLookback);
  RegisterCommand(table, "rgosub", RGosub);
  RegisterCommand(table, "rmode", RMode);
  RegisterCommand(table, "menuselectcolor", MenuSelectColor);
  RegisterCommand(table, "menuselectvoice", MenuSelectVoice);
  RegisterCommand(table, "menusetwindow", MenuSetWindow);
  RegisterCommand(table, "systemcall", SystemCall);
  RegisterCommand(table, "reset", Reset);
}

}  // namespace qandor
