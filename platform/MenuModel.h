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

// The command id of the item at a '/'-separated path of texts, for example
// "画面/フルスクリーン"; 0 when there is none.
inline int MenuIdAtPath(const MenuBarEntries& entries, const std::string& path) {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (const MenuEntry& entry : entries) {
    if (entry.text != head) continue;
    if (slash == std::string::npos) return entry.popup ? 0 : entry.id;
    if (entry.popup) return MenuIdAtPath(entry.items, path.substr(slash + 1));
  }
  return 0;
}

}  // namespace qandor
