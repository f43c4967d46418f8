/*
 * Gathers the commands of the families registered below into one table and hands out a shared
 * read-only reference to it. The first call to Commands() builds the table; later calls return the
 * same object.
 */
#include "app/Commands.h"

#include "commands/CommandFamilies.h"

namespace qandor {
namespace {

CommandTable BuildCommandTable() {
  CommandTable table;
  RegisterJumpCommands(table);
  RegisterFlowCommands(table);
  RegisterVariableCommands(table);
  RegisterSystemCommands(table);
  RegisterWindowCommands(table);
  RegisterMenuBarCommands(table);
  RegisterArchiveCommands(table);
  RegisterPictureLoadCommands(table);
  RegisterEffectCommands(table);
  RegisterPictureCommands(table);
  RegisterSpriteCommands(table);
  RegisterSoundCommands(table);
  RegisterVideoCommands(table);
  RegisterAuthorToolCommands(table);
  RegisterTextCommands(table);
  RegisterClickCommands(table);
  RegisterSelectionCommands(table);
  RegisterLookbackCommands(table);
  RegisterSystemMenuCommands(table);
  RegisterSaveCommands(table);
  RegisterButtonCommands(table);
  RegisterDebugCommands(table);
  RegisterPluginCommands(table);
  return table;
}

}  // namespace

// The local static is initialised once on first use, even if several threads arrive together. The
// reference stays valid until static destruction.
const CommandTable& Commands() {
  static const CommandTable table = BuildCommandTable();
  return table;
}

}  // namespace qandor
