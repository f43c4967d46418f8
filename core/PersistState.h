// State of persistence: save settings, the save point, read marks and the
// label and file logs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/NameLog.h"
#include "core/SystemMenuState.h"

namespace qandor {

// The save point: where the current text block started, and the record of
// the game state there. Taking a point only notes the position and marks the
// live state as the point's state (`live`); the record is made from the live
// state at the last moment it still is that state: when the page receives its
// first text, when save points are switched off, or when a slot is written.
struct SavePoint {
  int32_t position = 0;  // script position of the point
  int taken = 0;         // a point was taken since the last reset
  int live = 0;          // the live state is still the state at the point
  std::string record;    // fields 1 to 77 of the save file, once made
  int tailAppended = 0;  // `record` already ends with the tail
};

struct PersistState {
  int saveOn = 1;         // `saveon` / `saveoff`
  int saveSlotCount = 9;  // `savenumber`
  // `savename`: titles of the save and load menus and the word shown before
  // each slot's number (Shift-JIS).
  std::string saveMenuTitle = "＜セーブ＞";
  std::string loadMenuTitle = "＜ロード＞";
  std::string slotLabel = "しおり";
  int errorSave = 0;
  int noLoadError = 0;
  // `rmode`: 0 disables the right click; saved with the game. Set to 1 by
  // every return to the title.
  int rightClickEnabled = 1;
  SavePoint savePoint;
  // Read-mark bitmap, one bit per script byte (least significant bit first).
  std::vector<uint8_t> readMarks;
  // Label log and file log: upper-cased names with '/' turned into '\'.
  NameLog labelLog;
  NameLog fileLog;
  int labelLogOn = 0;
  int fileLogOn = 0;
  SystemMenuState systemMenu;
};

}  // namespace qandor
