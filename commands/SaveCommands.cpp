// The commands of save slots and the global state files: savegame, loadgame,
// savefileexist, savetime, saveon, saveoff, savenumber, savename, errorsave,
// noloaderror, filelog, labellog, createdummy.
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "game/SaveLoad.h"
#include "graphics/DummyPicture.h"
#include "persist/SavePoint.h"
#include "persist/SaveSlots.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

// Gives scripts access to save slots and to the settings of saving. The slot commands evaluate a
// slot number and leave the file work to the persistence functions; the others mostly set fields
// of `in.persist` that saving and its menus work with later.
void SaveGame(Interpreter& in, int) { SaveToSlot(in, EvaluateExpression(in)); }

void LoadGame(Interpreter& in, int) {
  // Raised only when the load succeeded; the selection commands test this flag to stop working on
  // the statement they were in.
  if (LoadFromSlot(in, EvaluateExpression(in))) in.text.loadDone = 1;
}

void SaveFileExist(Interpreter& in, int) {
  // The target is read as a variable number, not as a value, because it is written to only after
  // the slot has been evaluated.
  const int32_t variable = ReadNumericVariableNumber(in, "savefileexistの第一引数は数字変数です。", "エラー");
  ExpectComma(in);
  const int32_t slot = EvaluateExpression(in);
  SetNumericVariableLimited(in, variable, SaveSlotExists(in, slot) ? 1 : 0);
}

void SaveTime(Interpreter& in, int) {
  const int32_t slot = EvaluateExpression(in);
  // All four targets are read before the slot is looked up, so the script position is behind the
  // statement even when the slot has no time.
  int32_t variables[4];
  for (int32_t& v : variables) {
    ExpectComma(in);
    v = ReadNumericVariableNumber(in, "savetimeの引数は数字変数です。");
  }
  SlotTime time;
  if (!SaveSlotTime(in, slot, time)) {
    // Only the first variable is set to 0 for a slot without a time; the other three keep their
    // old values.
    SetNumericVariableLimited(in, variables[0], 0);
    return;
  }
  SetNumericVariableLimited(in, variables[0], time.month);
  SetNumericVariableLimited(in, variables[1], time.day);
  SetNumericVariableLimited(in, variables[2], time.hour);
  SetNumericVariableLimited(in, variables[3], time.minute);
}

// Sets the flag only; no save point is taken here.
void SaveOn(Interpreter& in, int) { in.persist.saveOn = 1; }

void SaveOff(Interpreter& in, int) {
  // The point taken before this statement stays the one saves write.
  FreezeSavePoint(in);
  // Cleared after the freeze, the same order `csel` keeps.
  in.persist.saveOn = 0;
}

void SaveNumber(Interpreter& in, int) { in.persist.saveSlotCount = EvaluateExpression(in); }

void SaveName(Interpreter& in, int) {
  PersistState& p = in.persist;
  // The strings go straight into the state in the order save title, load title, slot label.
  ReadStringArgument(in, p.saveMenuTitle);
  ExpectComma(in);
  ReadStringArgument(in, p.loadMenuTitle);
  ExpectComma(in);
  ReadStringArgument(in, p.slotLabel);
}

// This and the next three are one-way switches: no command in this family sets them back to 0.
void ErrorSave(Interpreter& in, int) { in.persist.errorSave = 1; }
void NoLoadError(Interpreter& in, int) { in.persist.noLoadError = 1; }
void FileLog(Interpreter& in, int) { in.persist.fileLogOn = 1; }
void LabelLog(Interpreter& in, int) { in.persist.labelLogOn = 1; }

void CreateDummy(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  WriteDummyPicture(in, name);
}

}  // namespace

void RegisterSaveCommands(CommandTable& table) {
  RegisterCommand(table, "savegame", SaveGame);
  RegisterCommand(table, "loadgame", LoadGame);
  RegisterCommand(table, "savefileexist", SaveFileExist);
  RegisterCommand(table, "savetime", SaveTime);
  RegisterCommand(table, "saveon", SaveOn);
  RegisterCommand(table, "saveoff", SaveOff);
  RegisterCommand(table, "savenumber", SaveNumber);
  RegisterCommand(table, "savename", SaveName);
  RegisterCommand(table, "errorsave", ErrorSave);
  RegisterCommand(table, "noloaderror", NoLoadError);
  RegisterCommand(table, "filelog", FileLog);
  RegisterCommand(table, "labellog", LabelLog);
  RegisterCommand(table, "createdummy", CreateDummy);
}

}  // namespace qandor
