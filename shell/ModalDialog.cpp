/*
 * Runs a dialog as a nested loop that dispatches one window message, polls the dialog and passes
 * any action to the caller's handler, until the handler returns true.
 */
#include "shell/ModalDialog.h"

#include "core/Interpreter.h"
#include "events/MessagePump.h"

namespace qandor {
namespace {

// Closes the dialog on every way out, an ended program included.
class OpenDialogGuard {
 public:
  explicit OpenDialogGuard(Interpreter& in) : in_(in) { in_.shell.dialogOpen = 1; }
  ~OpenDialogGuard() {
    in_.platform.CloseDialog();
    in_.shell.dialogOpen = 0;
  }
  OpenDialogGuard(const OpenDialogGuard&) = delete;
  OpenDialogGuard& operator=(const OpenDialogGuard&) = delete;

 private:
  Interpreter& in_;
};

}  // namespace

void RunModalDialog(Interpreter& in, DialogState& dialog, const std::function<bool(DialogAction)>& handle) {
  if (in.shell.dialogOpen) return;
  in.platform.OpenDialog(dialog);
  // Made after OpenDialog, so a call turned away above never closes the dialog that is already
  // open.
  OpenDialogGuard guard(in);
  for (;;) {
    PumpOneMessage(in);
    DialogAction action = in.platform.PollDialog(dialog);
    if (action != DialogAction::None && handle(action)) return;
  }
}

}  // namespace qandor
