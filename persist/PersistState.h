// State of persistence: save settings, read marks and the label and file logs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/SystemMenuState.h"

namespace qandor {

struct PersistState {
  int saveOn = 1;
  int saveSlotCount = 9;
  int errorSave = 0;
  int noLoadError = 0;
  // `rmode`: 0 disables the right click; saved with the game. Set to 1 by
  // every return to the title.
  int rightClickEnabled = 1;
  // Read-mark bitmap, one bit per script byte (least significant bit first).
  std::vector<uint8_t> readMarks;
  // Label log and file log: upper-cased names with '/' turned into '\'.
  std::vector<std::string> labelLog;
  std::vector<std::string> fileLog;
  int labelLogOn = 0;
  int fileLogOn = 0;
  SystemMenuState systemMenu;
};

}  // namespace qandor
