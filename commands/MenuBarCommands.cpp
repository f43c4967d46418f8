// Script commands of the menu bar: resetmenu, insertmenu, killmenu,
// deletemenu, versionstr and the menu triggers menu_full .. menu_end.
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "platform/Encoding.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "shell/MenuBar.h"
#include "shell/MenuCommands.h"

namespace qandor {
namespace {

// Replaces the menu by an empty bar; `game` attaches it.
void ResetMenu(Interpreter& in, int) {
  ShellState& shell = in.shell;
  if (shell.menuCustomised) ReportError(in, "エラー", "resetmenuは一度だけしか使えません。");
  shell.menuCustomised = 1;
  shell.menu.clear();
  shell.menuAttached = false;
  PublishMenu(in);
}

// The list to insert into: the bar, or `level` times the popup of the
// first entry. Nothing when an entry on the way has no popup.
MenuBarEntries* InsertTarget(MenuBarEntries& bar, int32_t level) {
  MenuBarEntries* target = &bar;
  for (int32_t i = 0; i < level; ++i) {
    if (target->empty() || !target->front().popup) return nullptr;
    target = &target->front().items;
  }
  return target;
}

MenuEntry PopupEntry(const std::string& text) { return MenuEntry{kMenuPopupId, text, false, true, {}}; }

// `insertmenu text, keyword [, level]`: every entry goes in at the top or
// left, so a script writes its menu backwards.
void InsertMenu(Interpreter& in, int) {
  ShellState& shell = in.shell;
  if (!shell.menuCustomised) ReportError(in, "エラー", "resetmenuを使わないとメニューをカスタムできません。");
  std::string text, keyword;
  ReadStringArgument(in, text);
  ExpectComma(in);
  ReadName(in, keyword);
  int32_t level = 0;
  if (SkipBlanks(in) == ',') level = CommaExpression(in);
  MenuBarEntries* target = InsertTarget(shell.menu, level);
  if (keyword == "textspeed") in.text.menuHasTextSpeed = 1;
  if (int id = MenuIdOfName(keyword)) {
    if (target) target->insert(target->begin(), MenuEntry{id, text, false, false, {}});
  } else if (keyword == "font") {
    if (!target) return;
    MenuEntry popup = PopupEntry(text);
    popup.items.push_back(MenuEntry{kMenuDefaultFont, "デフォルト", true, false, {}});
    FillFontMenu(in, popup.items);
    target->insert(target->begin(), std::move(popup));
  } else if (keyword == "sub") {
    if (target) target->insert(target->begin(), PopupEntry(text));
  } else {
    ReportError(in, "エラー", "メニューカスタマイズ指定が間違っています。");
  }
  PublishMenu(in);
}

// A position that does not exist is ignored.
void KillMenu(Interpreter& in, int) {
  int32_t position = EvaluateExpression(in);
  MenuBarEntries& menu = in.shell.menu;
  if (position < 0 || static_cast<size_t>(position) >= menu.size()) return;
  menu.erase(menu.begin() + position);
  PublishMenu(in);
}

void DeleteMenu(Interpreter& in, int) { in.shell.deleteMenu = 1; }

void VersionStr(Interpreter& in, int) {
  std::string first, second;
  ReadStringArgument(in, first);
  ExpectComma(in);
  ReadStringArgument(in, second);
  in.shell.versionLines[0] = first;
  in.shell.versionLines[1] = second;
}

// Lets the queue drain, posts the command, and lets it run before the
// script goes on (unless more than 50 messages wait ahead of it).
void TriggerMenu(Interpreter& in, int id, uint32_t sleepMs) {
  for (int i = 0; i < 50; ++i) {
    PumpOneMessage(in);
    in.platform.Sleep(sleepMs);
  }
  in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(id), 0});
  for (int i = 0; i < 50; ++i) {
    PumpOneMessage(in);
    in.platform.Sleep(sleepMs);
  }
}

template <int Id, uint32_t SleepMs = 1>
void MenuTrigger(Interpreter& in, int) {
  TriggerMenu(in, Id, SleepMs);
}

}  // namespace

void RegisterMenuBarCommands(CommandTable& table) {
  RegisterCommand(table, "resetmenu", ResetMenu);
  RegisterCommand(table, "insertmenu", InsertMenu);
  RegisterCommand(table, "killmenu", KillMenu);
  RegisterCommand(table, "deletemenu", DeleteMenu);
  RegisterCommand(table, "versionstr", VersionStr);
  RegisterCommand(table, "menu_full", MenuTrigger<kMenuFullScreen>);
  RegisterCommand(table, "menu_window", MenuTrigger<kMenuWindow, 0>);
  RegisterCommand(table, "menu_click_page", MenuTrigger<kMenuClickPage>);
  RegisterCommand(table, "menu_click_def", MenuTrigger<kMenuClickDefault>);
  RegisterCommand(table, "menu_automode", MenuTrigger<kMenuAuto>);
  RegisterCommand(table, "menu_dwavvol", MenuTrigger<kMenuVolumeDialog>);
  RegisterCommand(table, "menu_cd_on", MenuTrigger<kMenuCdOn>);
  RegisterCommand(table, "menu_cd_off", MenuTrigger<kMenuCdOff>);
  RegisterCommand(table, "menu_end", MenuTrigger<kMenuEnd>);
}

}  // namespace qandor
