#include "shell/WindowProc.h"

#include "shell/Interpreter.h"

namespace qandor {

// Placeholders until the window procedure is built.
void WindowProc(Interpreter& in, const Message& message) {
  (void)in;
  (void)message;
}
bool PumpOneMessage(Interpreter& in) {
  in.platform.Sleep(1);
  return false;
}
int QnDoEvents(Interpreter& in) { return in.shell.quitRequested; }
MessageBoxAnswer ShowMessageBoxPaused(Interpreter& in, const std::string& text,
                                      const std::string& caption, MessageBoxKind kind,
                                      MessageBoxIcon icon) {
  (void)in; (void)text; (void)caption; (void)icon;
  return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
}

}  // namespace qandor
