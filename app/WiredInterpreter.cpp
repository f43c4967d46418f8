/*
 * Fills the interpreter's wiring with function pointers and the shared command table; a small
 * wrapper fixes the slot that the error save writes to.
 */
#include "app/WiredInterpreter.h"

#include "app/Commands.h"
#include "persist/SaveSlots.h"
#include "shell/WindowProc.h"
#include "sound/Sound.h"

namespace qandor {
namespace {

void SaveToErrorSlot(Interpreter& in) { SaveToSlot(in, kErrorSaveSlot); }

}  // namespace

void WireInterpreter(Interpreter& in) {
  in.wiring.windowProcedure = &WindowProc;
  in.wiring.commands = &Commands();
  in.wiring.playNameAsVoice = &PlayNameAsVoice;
  in.wiring.saveForErrorReport = &SaveToErrorSlot;
}

}  // namespace qandor
