/*
 * Builds the menu tree, changes its entries and check marks, and hands it to the platform. The
 * tree in ShellState is the master copy: edits to it reach the window only through PublishMenu,
 * which sends a UTF-8 copy. InstallStandardMenu makes the first tree and adds the fonts;
 * SetUpMenuAtGame later detaches, re-attaches or trims it. Searches and check marks go down into
 * popups but pass over the popup entries themselves, since those share one id.
 */
#include "shell/MenuBar.h"

#include <algorithm>
#include <cctype>

#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "platform/FontList.h"
#include "shell/MenuCommands.h"

namespace qandor {
namespace {

MenuEntry Item(int id, const char* text, bool checked = false) {
  return MenuEntry{id, text, checked, false, {}};
}

MenuEntry Popup(const char* text, std::vector<MenuEntry> items) {
  return MenuEntry{kMenuPopupId, text, false, true, std::move(items)};
}

// Ids of the items that stand for a font: below this, every id names a face.
constexpr int kFontIdLimit = 999;
// Faces beyond this many are not listed (the name table has this much room).
constexpr size_t kFontNameRoom = 256;

// Returns the vector that directly holds the item, not the item, so that FillFontMenu can insert
// neighbours beside it.
MenuBarEntries* ListHolding(MenuBarEntries& entries, int id) {
  for (MenuEntry& entry : entries) {
    if (entry.id == id && !entry.popup) return &entries;
    if (entry.popup)
      if (MenuBarEntries* found = ListHolding(entry.items, id)) return found;
  }
  return nullptr;
}

// Does not stop at the first match, so an item that a customised menu lists twice is marked in
// both places.
void SetCheckIn(MenuBarEntries& entries, int id, bool checked) {
  for (MenuEntry& entry : entries) {
    if (entry.popup) SetCheckIn(entry.items, id, checked);
    else if (entry.id == id) entry.checked = checked;
  }
}

MenuBarEntries ToUtf8(const MenuBarEntries& entries) {
  MenuBarEntries out = entries;
  for (MenuEntry& entry : out) {
    entry.text = SjisToUtf8(entry.text);
    entry.items = ToUtf8(entry.items);
  }
  return out;
}

// The check marks of a new menu are set by posting the commands that carry
// the current settings, in this order.
void PostCurrentSettings(Interpreter& in) {
  auto post = [&](int id) { in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(id), 0}); };
  post(in.shell.fullScreen ? kMenuFullScreen : kMenuWindow);
  post(in.sound.soundOn ? kMenuWaveOn : kMenuWaveOff);
  post(in.text.kidokuMode ? kMenuKidokuOn : kMenuKidokuOff);
  post(in.sound.cdEnabled ? kMenuCdOn : kMenuCdOff);
  post(in.text.pageAtATime ? kMenuClickPage : kMenuClickDefault);
  // Choices 0, 1 and 2 become slow, middle and fast, which needs the three ids to be consecutive;
  // with any other value no speed command is posted.
  int choice = in.text.menuTextSpeedChoice;
  if (choice >= 0 && choice <= 2) post(kMenuTextSlow + choice);
  // Forgets the font item marked in the earlier menu. The command posted next marks the default
  // item and also returns the text to the configured face.
  in.shell.checkedFontItem = -1;
  post(kMenuDefaultFont);
}

// Without `automode` the standard menu loses "オートモード" and the volume
// popup's dialog item.
void TrimStandardMenu(MenuBarEntries& menu) {
  for (size_t p = 0; p < 10 && p < menu.size(); ++p) {
    // After the erase the next entry has moved to p and is examined in the same pass: with
    // "オートモード" removed from index 6, "CD-DA" is at 6. The size check below covers an erased last
    // entry.
    if (!menu[p].popup && menu[p].id == kMenuAuto) menu.erase(menu.begin() + static_cast<long>(p));
    if (p >= menu.size()) break;
    MenuBarEntries& items = menu[p].items;
    if (menu[p].popup && items.size() > 2 && !items[2].popup && items[2].id == kMenuVolumeDialog)
      items.erase(items.begin() + 2);
  }
}

}  // namespace

MenuBarEntries StandardMenu() {
  // TrimStandardMenu depends on this shape: it looks at no more than ten top-level entries and
  // expects the volume dialog's item third in its popup.
  return {
      Popup("画面", {Item(kMenuFullScreen, "フルスクリーン"), Item(kMenuWindow, "ウィンドウ", true)}),
      Popup("フォント", {Item(kMenuDefaultFont, "デフォルト")}),
      Popup("表示形式", {Item(kMenuClickDefault, "デフォルト", true), Item(kMenuClickPage, "一ページごと")}),
      Popup("文字速度",
            {Item(kMenuTextSlow, "低速"), Item(kMenuTextMiddle, "普通", true), Item(kMenuTextFast, "高速")}),
      Popup("ボリューム", {Item(kMenuWaveOn, "オン", true), Item(kMenuWaveOff, "オフ"),
                           Item(kMenuVolumeDialog, "ボリューム")}),
      Item(kMenuSkip, "選択肢まで進む"),
      Item(kMenuAuto, "オートモード"),
      Popup("CD-DA", {Item(kMenuCdDrive, "演奏ドライブ選択"),
                      Popup("CD-DA再生", {Item(kMenuCdOn, "オン", true), Item(kMenuCdOff, "オフ")})}),
      Item(kMenuVersion, "バージョン情報"),
      Item(kMenuEnd, "終了"),
  };
}

void InstallStandardMenu(Interpreter& in) {
  ShellState& shell = in.shell;
  shell.menu = StandardMenu();
  SetMenuCheck(shell, kMenuDefaultFont, true);
  FillFontMenu(in, shell.menu);
  // Must be set before PublishMenu, which otherwise sends an empty bar.
  shell.menuAttached = true;
  PublishMenu(in);
}

void FillFontMenu(Interpreter& in, MenuBarEntries& target) {
  ShellState& shell = in.shell;
  shell.fontCount = 0;
  MenuBarEntries* list = ListHolding(target, kMenuDefaultFont);
  std::vector<MenuEntry> fonts;
  for (const std::string& face : ListTextFaces()) {
    if (shell.fontCount >= kFontIdLimit) break;
    const int id = shell.fontCount++;
    // The face keeps its count but gets no name and no item: with 300 faces, fontCount ends at 300
    // while ids 0 to 255 are listed.
    if (static_cast<size_t>(id) >= kFontNameRoom) continue;
    std::string name = Utf8ToSjis(face);
    if (shell.fontNames.size() <= static_cast<size_t>(id)) shell.fontNames.resize(id + 1);
    shell.fontNames[id] = name;
    fonts.push_back(MenuEntry{id, name, false, false, {}});
  }
  // A menu without the default font item gets no font items, but the names and the count are
  // already recorded.
  if (!list) return;
  auto at = std::find_if(list->begin(), list->end(),
                         [](const MenuEntry& e) { return !e.popup && e.id == kMenuDefaultFont; });
  list->insert(at, fonts.begin(), fonts.end());
}

void SetMenuCheck(ShellState& shell, int id, bool checked) { SetCheckIn(shell.menu, id, checked); }

void CheckMenuRadio(ShellState& shell, int chosen, std::initializer_list<int> group) {
  for (int id : group) SetMenuCheck(shell, id, id == chosen);
}

const MenuEntry* FindMenuItem(const MenuBarEntries& entries, int id) {
  for (const MenuEntry& entry : entries) {
    if (!entry.popup && entry.id == id) return &entry;
    if (entry.popup)
      if (const MenuEntry* found = FindMenuItem(entry.items, id)) return found;
  }
  return nullptr;
}

void PublishMenu(Interpreter& in) {
  const ShellState& shell = in.shell;
  in.platform.SetMenuBar(shell.menuAttached ? ToUtf8(shell.menu) : MenuBarEntries{});
  // In window mode the bar shows whatever menuHidden says; in full screen it shows only while
  // menuHidden is 0.
  in.platform.ShowMenuBar(!shell.fullScreen || !shell.menuHidden);
}

int MenuIdOfName(std::string_view name) {
  static const std::pair<const char*, int> kNames[] = {
      {"RESET", kMenuReset},
      {"END", kMenuEnd},
      {"FULL", kMenuFullScreen},
      {"WINDOW", kMenuWindow},
      {"VERSION", kMenuVersion},
      {"SKIP", kMenuSkip},
      {"AUTO", kMenuAuto},
      {"CDDRIVE", kMenuCdDrive},
      {"WAVEON", kMenuWaveOn},
      {"WAVEOFF", kMenuWaveOff},
      {"CDON", kMenuCdOn},
      {"CDOFF", kMenuCdOff},
      {"TEXTSLOW", kMenuTextSlow},
      {"TEXTMIDDLE", kMenuTextMiddle},
      {"TEXTFAST", kMenuTextFast},
      {"DWAVEVOLUME", kMenuVolumeDialog},
      {"CLICKDEF", kMenuClickDefault},
      {"CLICKPAGE", kMenuClickPage},
      {"KIDOKUON", kMenuKidokuOn},
      {"KIDOKUOFF", kMenuKidokuOff},
      {"TEXTSPEED", kMenuTextSpeedDialog},
  };
  std::string upper(name);
  // The cast matters for bytes above 0x7F, as in Shift-JIS text: toupper is undefined for negative
  // values other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [text, id] : kNames)
    if (upper == text) return id;
  return 0;
}

void SetUpMenuAtGame(Interpreter& in) {
  ShellState& shell = in.shell;
  if (shell.deleteMenu) shell.menuAttached = false;
  // Comes after the deleteMenu test, so a customised menu is attached even when deleteMenu is set.
  // Its marks follow later, as the posted commands are run.
  if (shell.menuCustomised) {
    shell.menuAttached = true;
    PostCurrentSettings(in);
  } else if (!in.text.click.autoModeAllowed) {
    TrimStandardMenu(shell.menu);
  }
  PublishMenu(in);
}

}  // namespace qandor
