// The main window's menu bar: the standard menu, the font list, the check
// marks that follow the settings, the customised menu of `resetmenu` and
// `insertmenu`, and the set-up that `game` applies. The menu lives in
// ShellState (Shift-JIS texts); PublishMenu hands what the window shows to
// the platform.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/MenuModel.h"

namespace qandor {

struct Interpreter;
struct ShellState;

// The standard menu with its initial check marks (without fonts).
MenuBarEntries StandardMenu();
// Start-up: the standard menu, "デフォルト" of the font popup checked, the
// installed faces listed above it, attached to the window.
void InstallStandardMenu(Interpreter& in);
// Lists the installed faces before the item 40004 of `target` (searched in
// every popup) and records their names by id in ShellState::fontNames.
void FillFontMenu(Interpreter& in, MenuBarEntries& target);

// Every item with the id gets (or loses) its check mark.
void SetMenuCheck(ShellState& shell, int id, bool checked);
// Checks `chosen` and unchecks the other ids of the group.
void CheckMenuRadio(ShellState& shell, int chosen, std::initializer_list<int> group);
// The item with the id, searched in every popup; null when there is none.
const MenuEntry* FindMenuItem(const MenuBarEntries& entries, int id);

// Hands the platform the menu the window shows (nothing when no menu is
// attached) and whether the bar is up (in full screen only while the
// pointer is at the top).
void PublishMenu(Interpreter& in);

// The command id of an `insertmenu` keyword (upper or lower case); 0 when
// the name is not in the table.
int MenuIdOfName(std::string_view name);

// `game`: attaches, removes or trims the menu (see MenuBar.cpp).
void SetUpMenuAtGame(Interpreter& in);

}  // namespace qandor
