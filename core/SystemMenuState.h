// Settings of the right-click system menu and its save, load and
// confirmation menus.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qandor {

// What a right click does (`rightClickMode`).
inline constexpr int kRightClickOff = -2;       // `roff`
inline constexpr int kRightClickLookback = -1;  // `rlookback`
inline constexpr int kRightClickHide = 0;       // hide the text window (the start value)
inline constexpr int kRightClickMenu = 1;       // `rmenu`
inline constexpr int kRightClickRoutine = 2;    // `rgosub`

// Menu action codes of `rmenu` items and `systemcall`.
inline constexpr int kActionLookback = 0;
inline constexpr int kActionWindowErase = 1;
inline constexpr int kActionLoad = 2;
inline constexpr int kActionSave = 3;
inline constexpr int kActionReset = 4;
inline constexpr int kActionSkip = 5;
inline constexpr int kActionSaveDialog = 6;
inline constexpr int kActionLoadDialog = 7;
inline constexpr int kActionClearPage = 8;
inline constexpr int kActionResetDialog = 9;
inline constexpr int kOpenRightClickMenu = -1;

// `rmenu` takes at most this many items.
inline constexpr size_t kMaxMenuItems = 20;

// The menu voices in `menuselectvoice` order.
inline constexpr int kVoiceOpen = 0;
inline constexpr int kVoiceCancel = 1;
inline constexpr int kVoiceChange = 2;
inline constexpr int kVoiceChoose = 3;
inline constexpr int kVoiceRefuse = 4;
inline constexpr int kVoiceYes = 5;
inline constexpr int kVoiceNo = 6;

struct MenuItem {
  std::string label;  // Shift-JIS
  int action = 0;
};

struct SystemMenuState {
  int rightClickMode = kRightClickHide;  // kept by the return to the title
  std::string rgosubLabel;
  std::vector<MenuItem> items;

  // `menusetwindow`: the cells of every menu and the colour the screen is
  // multiplied by behind them.
  int menuFontWidth = 26, menuFontHeight = 26;
  int menuPitchX = 26, menuPitchY = 28;
  int menuBold = 0, menuShadow = 0;
  int32_t menuWindowColour = 0x999999;
  // `menuselectcolor`: highlighted item, other items, slot without data.
  std::array<int32_t, 3> menuColours{0xFFFFFF, 0xAAAAAA, 0x555599};
  // `menuselectvoice`: sound files, empty = silent.
  std::array<std::string, 7> menuVoices;

  int inSystemMenu = 0;        // a menu is open; right clicks are ignored
  std::string saveDialogText;  // the argument of `systemcall savedlg`
};

}  // namespace qandor
