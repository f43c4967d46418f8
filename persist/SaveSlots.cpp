/*
 * Maps slot numbers to state files: saving writes the bytes of the current save point, while the
 * queries look up the file as it would be read and ask the file system about it.
 */
#include "persist/SaveSlots.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "core/Interpreter.h"
#include "persist/SavePoint.h"
#include "persist/StateFiles.h"
#include "platform/Paths.h"

namespace qandor {

std::string SaveSlotFileName(int slot) { return "save" + std::to_string(slot) + ".dat"; }

bool SaveToSlot(Interpreter& in, int slot) {
  // SavePointFile may first have to build the record from the live state, so saving can change the
  // save point.
  return WriteStateFile(in, SaveSlotFileName(slot), SavePointFile(in));
}

bool SaveSlotExists(const Interpreter& in, int slot) {
  return IsRegularFile(StateFileForReading(in, SaveSlotFileName(slot)));
}

bool SaveSlotTime(const Interpreter& in, int slot, SlotTime& out) {
  out = SlotTime{};
  struct stat st;
  if (::stat(StateFileForReading(in, SaveSlotFileName(slot)).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  std::tm local{};
  const std::time_t when = st.st_mtime;
  if (!localtime_r(&when, &local)) return false;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  return true;
}

}  // namespace qandor
