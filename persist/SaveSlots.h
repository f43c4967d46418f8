// Save slots: the files "save%d.dat" of the game folder (see
// persist/StateFiles.h for where they live when it is read-only). The save
// and load menus, `savegame`, `loadgame` and the error save use these;
// loading a slot is game/SaveLoad.h.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

inline constexpr int kErrorSaveSlot = 999;

// "save%d.dat" for any int.
std::string SaveSlotFileName(int slot);

// Writes the current save point (the state at the start of the text block
// being read) to the slot's file, replacing it. Saving the same point again
// writes the same bytes. A failed write keeps the old file, tells the player
// and returns false; the game goes on.
bool SaveToSlot(Interpreter& in, int slot);

bool SaveSlotExists(const Interpreter& in, int slot);
// The modification time of the slot's file in local time; false (and all 0)
// when there is no file.
struct SlotTime {
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;
};
bool SaveSlotTime(const Interpreter& in, int slot, SlotTime& out);

}  // namespace qandor
