// The modal loop of the host shell's dialogs: the script stands still while
// the window's messages are still dispatched (the 100 ms timer goes on).
#pragma once

#include <functional>

#include "platform/DialogModel.h"

namespace qandor {

struct Interpreter;

// Opens the dialog and hands every action of the player to `handle` until
// it returns true; then closes it. One dialog at a time: while one is open,
// another returns at once without `handle` being called.
void RunModalDialog(Interpreter& in, DialogState& dialog, const std::function<bool(DialogAction)>& handle);

}  // namespace qandor
