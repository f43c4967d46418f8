// The menu bar as plain data: the engine keeps its menu in this form (texts
// in Shift-JIS) and hands a UTF-8 copy to the platform, which draws it and
// posts WM_COMMAND with the id of the item the player chooses.
#pragma once

#include <string>
#include <vector>

namespace qandor {

// The id of a popup entry (it carries no command of its own).
inline constexpr int kMenuPopupId = -3;

struct MenuEntry {
  int id = 0;
  std::string text;
  bool checked = false;
  bool popup = false;
  std::vector<MenuEntry> items;  // a popup's items, top to bottom
};

using MenuBarEntries = std::vector<MenuEntry>;

}  // namespace qandor
